# quaso_add_validation(NAME PLUGIN [STRICTNESS n] [SEED n] [TIMEOUT seconds]
#                      [HANG_TIMEOUT seconds]
#                      [HOST target-or-path] [PLUGIN_ENV variable]
#                      [TESTS name...] [SINGLE] [HOSTILE] [JUNIT folder]
#                      [JSON folder] [HTML folder] [BASELINE file] [JOBS n] [PAGE_HEAP])
#
# Registers a validation of PLUGIN (a target or a path) as CTest tests, one
# per validator test, named NAME.<test>; with SINGLE, as one test NAME that
# runs them all in one validator run (where starting a program is dear, as
# under Wine). HOST is the development host that
# runs it (default: the installed kit's quaso::devhost, else the
# quaso-devhost target of this build); a cross build runs it through
# CMAKE_CROSSCOMPILING_EMULATOR. With PLUGIN_ENV, the environment variable of
# that name, when set while the tests run, names the plug-in instead. The
# seed defaults to 1 so that a run can be repeated; the strictness to 5.
# With JUNIT, each CTest test also writes its JUnit XML report to
# folder/<CTest test name>.xml, for a CI dashboard to collect. HOSTILE runs
# the validator as a hostile host (--hostile). With JSON, each writes its
# JSON report (with the map of what it reached) to folder/<CTest test
# name>.json, removed first so that a run that fails to write leaves none.
# With HTML, each writes its report as a page for a browser to
# folder/<CTest test name>.html, removed first the same way.
# BASELINE (relative to the current source folder) lists the findings that
# are known: they fail nothing, a new one still does (--baseline). JOBS runs
# up to n of the validator's children side by side (-j n), with the
# findings of a serial run. TIMEOUT is each validator test's time budget
# (--timeout; default the validator's, which grows with the strictness),
# HANG_TIMEOUT the limit of one call into the plug-in (--hang-timeout).
# PAGE_HEAP (a Windows build only; a native one has no pages to guard and
# stops here) puts each block the plug-in is given against an inaccessible
# page (--page-heap).
#
# quaso_add_session(NAME PLUGIN SCRIPT file [HOST target-or-path]
#                   [ARGS argument...])
#
# Registers the CTest test NAME: the host runs the session script SCRIPT
# (relative to the current source folder) on PLUGIN with the preferences in
# memory, and fails when an expectation fails. The native build, without
# windows, counts a snapshot step as skipped; ARGS go to the host before
# the plug-in.
set(QUASO_VALIDATION_TESTS load life_cycle balance fault_sweep withheld_suites
    random_messages host_quirks)
set(QUASO_RUN_WITH_PLUGIN ${CMAKE_CURRENT_LIST_DIR}/run_with_plugin.cmake)

# The host a test runs: HOST as given, or the kit's, or this build's.
function(_quaso_host var given caller)
  if(given)
    set(host ${given})
  elseif(TARGET quaso::devhost)
    set(host quaso::devhost)
  elseif(TARGET quaso-devhost)
    set(host quaso-devhost)
  else()
    message(FATAL_ERROR "${caller}: no development host to run it with; use "
      "find_package(QuasoKit) first, or give HOST")
  endif()
  if(TARGET ${host})
    set(host $<TARGET_FILE:${host}>)
  endif()
  set(${var} ${host} PARENT_SCOPE)
endfunction()

function(quaso_add_session name plugin)
  cmake_parse_arguments(S "" "SCRIPT;HOST" "ARGS" ${ARGN})
  if(S_UNPARSED_ARGUMENTS OR NOT S_SCRIPT)
    message(FATAL_ERROR "quaso_add_session(${name} ${plugin} ...): give the "
      "session script as SCRIPT file (and only HOST and ARGS besides)")
  endif()
  get_filename_component(script "${S_SCRIPT}" ABSOLUTE
                         BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "quaso_add_session(${name} ${plugin} SCRIPT "
      "${S_SCRIPT}): there is no file ${script}; write the session script "
      "(docs/session-scripts.md) or correct the path")
  endif()
  _quaso_host(host "${S_HOST}" "quaso_add_session(${name})")
  set(path ${plugin})
  if(TARGET ${plugin})
    set(path $<TARGET_FILE:${plugin}>)
  endif()
  set(args --quiet --no-preferences --snapshots
      ${CMAKE_CURRENT_BINARY_DIR}/${name}-snapshots)
  if(NOT WIN32)
    list(APPEND args --skip-window-steps)
  endif()
  list(APPEND args ${S_ARGS} --script ${script} @PLUGIN@)
  string(JOIN "|" args ${args})
  string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${host}" "-DEMULATOR=${emulator}"
            "-DPLUGIN=${path}" "-DARGS=${args}" -P ${QUASO_RUN_WITH_PLUGIN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

function(quaso_add_validation name plugin)
  cmake_parse_arguments(V "SINGLE;HOSTILE;PAGE_HEAP" "STRICTNESS;SEED;TIMEOUT;HANG_TIMEOUT;HOST;PLUGIN_ENV;JUNIT;JSON;HTML;BASELINE;JOBS"
                        "TESTS" ${ARGN})
  if(V_JUNIT)
    file(MAKE_DIRECTORY ${V_JUNIT})
  endif()
  if(V_JSON)
    file(MAKE_DIRECTORY ${V_JSON})
  endif()
  if(V_HTML)
    file(MAKE_DIRECTORY ${V_HTML})
  endif()
  foreach(default STRICTNESS=5 SEED=1 JOBS=1)
    string(REPLACE "=" ";" pair ${default})
    list(GET pair 0 key)
    list(GET pair 1 value)
    if(NOT DEFINED V_${key})
      set(V_${key} ${value})
    endif()
  endforeach()
  if(NOT V_TESTS)
    set(V_TESTS ${QUASO_VALIDATION_TESTS})
  endif()
  set(path ${plugin})
  if(TARGET ${plugin})
    set(path $<TARGET_FILE:${plugin}>)
  endif()
  _quaso_host(host "${V_HOST}" "quaso_add_validation(${name})")
  set(hostile "")
  if(V_HOSTILE)
    set(hostile "--hostile|")
  endif()
  if(V_PAGE_HEAP AND NOT WIN32)
    message(FATAL_ERROR "quaso_add_validation(${name} ${plugin} PAGE_HEAP): "
      "a native build has no pages to guard (it guards blocks with bytes "
      "before and after them, and the sanitizer build poisons those); give "
      "PAGE_HEAP on the Windows build only: if(WIN32)")
  elseif(V_PAGE_HEAP)
    string(APPEND hostile "--page-heap|")
  endif()
  if(V_BASELINE)
    get_filename_component(baseline "${V_BASELINE}" ABSOLUTE
                           BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS "${baseline}")
      message(FATAL_ERROR "quaso_add_validation(${name} ${plugin} BASELINE "
        "${V_BASELINE}): there is no file ${baseline}; write it with "
        "quaso-devhost validate --write-baseline FILE, or correct the path")
    endif()
    string(APPEND hostile "--baseline|${baseline}|")
  endif()
  if(NOT V_JOBS MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "quaso_add_validation(${name} ${plugin} JOBS "
      "${V_JOBS}): JOBS takes how many children run side by side, a whole "
      "number from 1")
  endif()
  string(APPEND hostile "-j|${V_JOBS}|")
  # The validator's own default budget, 60 s a level of strictness.
  math(EXPR budget "60 * ${V_STRICTNESS}")
  foreach(limit TIMEOUT HANG_TIMEOUT)
    if(DEFINED V_${limit} AND NOT V_${limit} MATCHES "^[0-9]+([.][0-9]+)?$")
      message(FATAL_ERROR "quaso_add_validation(${name} ${plugin} ${limit} "
        "${V_${limit}}): ${limit} takes a number of seconds")
    endif()
  endforeach()
  if(DEFINED V_TIMEOUT)
    string(APPEND hostile "--timeout|${V_TIMEOUT}|")
    # CTest's limit below takes whole seconds.
    string(REGEX REPLACE "[.].*" "" whole "${V_TIMEOUT}")
    math(EXPR budget "${whole} + 1")
  endif()
  if(DEFINED V_HANG_TIMEOUT)
    string(APPEND hostile "--hang-timeout|${V_HANG_TIMEOUT}|")
  endif()
  # A list would be split by add_test; the runner joins it back.
  string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set(runs "")
  if(V_SINGLE)
    set(only "")
    foreach(test ${V_TESTS})
      string(APPEND only "--only|${test}|")
    endforeach()
    list(APPEND runs "${name}=${only}")
  else()
    foreach(test ${V_TESTS})
      list(APPEND runs "${name}.${test}=--only|${test}|")
    endforeach()
  endif()
  list(LENGTH V_TESTS count)
  foreach(run ${runs})
    string(FIND "${run}" "=" equals)
    string(SUBSTRING "${run}" 0 ${equals} test_name)
    math(EXPR from "${equals} + 1")
    string(SUBSTRING "${run}" ${from} -1 only)
    if(V_JUNIT)
      string(APPEND only "--junit|${V_JUNIT}/${test_name}.xml|")
    endif()
    set(fresh "")
    if(V_JSON)
      set(fresh ${V_JSON}/${test_name}.json)
      string(APPEND only "--json|${fresh}|")
    endif()
    if(V_HTML)
      # The runner takes the files to remove joined by "|" too.
      string(APPEND fresh "|${V_HTML}/${test_name}.html")
      string(APPEND only "--html|${V_HTML}/${test_name}.html|")
    endif()
    add_test(NAME ${test_name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${host}" "-DEMULATOR=${emulator}"
              "-DPLUGIN=${path}" "-DPLUGIN_ENV=${V_PLUGIN_ENV}" "-DFRESH=${fresh}"
              "-DARGS=validate|${only}${hostile}--seed|${V_SEED}|--strictness|${V_STRICTNESS}|@PLUGIN@"
              -P ${QUASO_RUN_WITH_PLUGIN})
    # The validator's own budget ends a test that runs too long; this one is
    # a backstop.
    math(EXPR limit "(${budget} + 30) * ${count}")
    set_tests_properties(${test_name} PROPERTIES TIMEOUT ${limit})
  endforeach()
endfunction()

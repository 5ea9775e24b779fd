# quaso_add_validation(NAME PLUGIN [STRICTNESS n] [SEED n] [TIMEOUT seconds]
#                      [HOST target-or-path] [PLUGIN_ENV variable]
#                      [TESTS name...] [SINGLE] [JUNIT folder])
#
# Registers a validation of PLUGIN (a target or a path) as CTest tests, one
# per validator test, named NAME.<test>; with SINGLE, as one test NAME that
# runs them all in one validator run (where starting a program is dear, as
# under Wine). HOST is the development host that
# runs it (default: the quaso-devhost target); a cross build runs it through
# CMAKE_CROSSCOMPILING_EMULATOR. With PLUGIN_ENV, the environment variable of
# that name, when set while the tests run, names the plug-in instead. The
# seed defaults to 1 so that a run can be repeated; the strictness to 5.
# With JUNIT, each CTest test also writes its JUnit XML report to
# folder/<CTest test name>.xml, for a CI dashboard to collect.
set(QUASO_VALIDATION_TESTS load life_cycle balance fault_sweep withheld_suites
    random_messages host_quirks)
set(QUASO_RUN_WITH_PLUGIN ${CMAKE_CURRENT_LIST_DIR}/run_with_plugin.cmake)

function(quaso_add_validation name plugin)
  cmake_parse_arguments(V "SINGLE" "STRICTNESS;SEED;TIMEOUT;HOST;PLUGIN_ENV;JUNIT"
                        "TESTS" ${ARGN})
  if(V_JUNIT)
    file(MAKE_DIRECTORY ${V_JUNIT})
  endif()
  foreach(default STRICTNESS=5 SEED=1 TIMEOUT=30 HOST=quaso-devhost)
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
  set(host ${V_HOST})
  if(TARGET ${V_HOST})
    set(host $<TARGET_FILE:${V_HOST}>)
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
    add_test(NAME ${test_name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${host}" "-DEMULATOR=${emulator}"
              "-DPLUGIN=${path}" "-DPLUGIN_ENV=${V_PLUGIN_ENV}"
              "-DARGS=validate|${only}--seed|${V_SEED}|--strictness|${V_STRICTNESS}|--timeout|${V_TIMEOUT}|@PLUGIN@"
              -P ${QUASO_RUN_WITH_PLUGIN})
    # The validator's own limit ends a hung test; this one is a backstop.
    math(EXPR limit "(${V_TIMEOUT} + 30) * ${count}")
    set_tests_properties(${test_name} PROPERTIES TIMEOUT ${limit})
  endforeach()
endfunction()

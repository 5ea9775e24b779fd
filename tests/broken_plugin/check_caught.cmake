# Runs the validator on the broken plug-in and checks that each planted
# fault is reported by the test that should find it, with the right status
# and the right kind of session (legal or hostile), and that each failing
# test's reproducer replays to the same failure; then that our plug-in
# passed the same run (read from its reports), and passes the hostile one.
#   HOST, EMULATOR ("|"-joined), BROKEN, OURS, PLUGIN_ENV, OPTIONS
#   ("|"-joined validator options), HANG_TIMEOUT (a call's limit for the
#   test that meets the hangs), WORK (folder for the reports), OUR_REPORTS
#   ("|"-joined JSON reports of our plug-in's default run)
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" options "${OPTIONS}")

function(validate plugin report expect_pass)
  execute_process(COMMAND ${emulator} ${HOST} validate ${ARGN} --json ${report}
                          ${plugin} RESULT_VARIABLE result
                  WORKING_DIRECTORY ${WORK})
  if(expect_pass AND NOT result EQUAL 0)
    message(FATAL_ERROR "${plugin} did not pass the validation (exit ${result})")
  endif()
  if(NOT expect_pass AND NOT result EQUAL 1)
    message(FATAL_ERROR "the validator answered ${result} for ${plugin}; "
                        "expected 1 (tests failed)")
  endif()
endfunction()

# Index of test `test` in the report text `json`.
function(test_index json report test var)
  string(JSON count LENGTH "${json}" tests)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    if(name STREQUAL test)
      set(${var} ${i} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no test ${test} in ${report}")
endfunction()

# Status and reason and breaches of `test` in `report`.
function(read_result report test status_var text_var)
  file(READ ${report} json)
  test_index("${json}" ${report} ${test} i)
  string(JSON status GET "${json}" tests ${i} status)
  string(JSON reason GET "${json}" tests ${i} reason)
  string(JSON breaches GET "${json}" tests ${i} breaches)
  string(JSON kind GET "${json}" tests ${i} kind)
  string(JSON message GET "${json}" tests ${i} message)
  string(JSON calls GET "${json}" tests ${i} last_calls)
  string(JSON notes GET "${json}" tests ${i} notes)
  set(${status_var} "${status} ${kind}" PARENT_SCOPE)
  set(${text_var} "${reason} ${breaches} ${message} ${calls} ${notes}"
      PARENT_SCOPE)
endfunction()

# The HTML page written beside `report` has a row for each of its tests,
# with the test's status.
function(check_page page report)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "no HTML page ${page} was written beside ${report}")
  endif()
  file(READ ${page} html)
  file(READ ${report} json)
  string(JSON count LENGTH "${json}" tests)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    string(JSON status GET "${json}" tests ${i} status)
    string(REPLACE " " "-" status_class "${status}")
    string(FIND "${html}" "<tr class=\"test\" id=\"test-${name}\"><td>" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page} has no row for the test ${name}")
    endif()
    string(SUBSTRING "${html}" ${at} -1 rest)
    string(FIND "${rest}" "</tr>" end)
    string(SUBSTRING "${rest}" 0 ${end} row)
    string(FIND "${row}" "<span class=\"status ${status_class}\">${status}</span>" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${page}: the row of ${name} does not say ${status}: ${row}")
    endif()
  endforeach()
  message(STATUS "${count} rows: ${page}")
endfunction()

# A child runs test after test until the plug-in crashes or hangs: a run
# that meets neither starts one child for the load test and its share of
# the others, and, after the load test passed, one for each other slot of
# -j (never one a test).
list(FIND options -j at)
math(EXPR at "${at} + 1")
list(GET options ${at} slots)
function(check_children report)
  file(READ ${report} json)
  string(JSON started GET "${json}" children started)
  if(NOT started EQUAL slots)
    message(FATAL_ERROR "${report}: ${started} child processes started; "
      "with -j ${slots} and neither a crash nor a hang, ${slots} expected")
  endif()
  message(STATUS "${started} child processes: ${report}")
endfunction()

# Field `field` of test `test` in `report`.
function(test_field report test field var)
  file(READ ${report} json)
  test_index("${json}" ${report} ${test} i)
  string(JSON value GET "${json}" tests ${i} ${field})
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

set(broken_report ${WORK}/broken-validation.json)
set(hang_report ${WORK}/broken-hang-validation.json)
set(hostile_report ${WORK}/broken-hostile-validation.json)
# Each hang costs a call's limit: the test that meets them gets a short one.
file(REMOVE_RECURSE ${WORK}/reproducers)
# Named from the folder it runs in, as a person types them: the commands a
# reproducer's header gives still run from any other folder (below).
file(RELATIVE_PATH broken_here ${WORK} ${BROKEN})
# Its page is the one a browser draws in validate.broken_plugin_page_drawn.
set(broken_page ${WORK}/broken-validation.html)
file(REMOVE ${broken_page})
validate(${broken_here} ${broken_report} FALSE ${options}
         --only load --only life_cycle --only balance --only fault_sweep
         --only withheld_suites --only random_messages
         --reproducers reproducers/broken --html ${broken_page})
check_children(${broken_report})
check_page(${broken_page} ${broken_report})
validate(${BROKEN} ${hang_report} FALSE ${options} --only host_quirks
         --hang-timeout ${HANG_TIMEOUT} --reproducers ${WORK}/reproducers/hang)
# The crash on another plug-in's menu item needs a hostile host.
set(hostile_page ${WORK}/broken-hostile-validation.html)
file(REMOVE ${hostile_page})
validate(${BROKEN} ${hostile_report} FALSE ${options} --only random_messages
         --hostile --reproducers ${WORK}/reproducers/hostile
         --html ${hostile_page})
check_page(${hostile_page} ${hostile_report})
# A crash's page shows the calls before it.
file(READ ${hostile_page} html)
string(FIND "${html}" "<h4>The last host calls before the crash</h4>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${hostile_page} does not show the calls before the crash")
endif()
# The map of what the run reached keeps what each crashed child streamed:
# the crash's message, never answered, once for every child it ended.
file(READ ${hostile_report} json)
string(JSON unanswered ERROR_VARIABLE none GET "${json}" coverage messages
       "\"AI Menu\"/\"AI Go\"" "no answer")
if(none OR unanswered LESS 2)
  message(FATAL_ERROR "the hostile run's map counts ${unanswered} \"AI Go\" "
    "message(s) never answered; the crashes of every child should count "
    "(${hostile_report})")
endif()

# report | test | status and the kind of session that found it | text the
# reason, the breaches, the message being handled or the last calls must
# contain (the last two as JSON writes them)
set(expectations
  "broken|load|passed |"
  "broken|balance|passed |AI Menu Suite version 8"
  "broken|life_cycle|failed legal|AiPutIntegerPref called while \"AI Preference Suite\" was not held"
  "broken|life_cycle|failed legal|called slot 3 of \"AI Menu Suite\", which the interface reserves"
  "broken|withheld_suites|failed legal|acquired 1 more time(s) than released"
  "broken|fault_sweep|failed legal|bytes not freed"
  "broken|fault_sweep|failed legal|AdmDialogShow given dialog 0"
  "broken|fault_sweep|failed legal|kHostErrOutOfMemory (-108)  [injected]"
  "broken|fault_sweep|failed legal|2) -> 0 0x"
  "broken|random_messages|failed legal|was not held"
  "broken|random_messages|failed legal|left open after shut-down"
  "broken|random_messages|failed legal|access reference(s) not given back"
  "broken|random_messages|failed legal|application context(s) pushed and not popped"
  "hostile|random_messages|crashed hostile|\"AI Menu\"/\"AI Go\" with a"
  "hostile|random_messages|crashed hostile|PluginMain(\"AI Menu\", \"AI Go\")"
  "hang|host_quirks|hung legal|\"true\" answered as")
# On Windows the brush and the window an odd choice makes, which shut-down
# forgets: counted through the plug-in's own calls and the thread's windows.
# (The window's class and title are checked as its fact below: the JSON
# escapes their quotes.)
if(EMULATOR)
  list(APPEND expectations
    "broken|random_messages|failed legal|made by the plug-in and not destroyed"
    "broken|random_messages|failed legal|unbalanced: GDI object: a brush made by the plug-in and not deleted")
endif()
set(problems "")
foreach(expectation ${expectations})
  string(REPLACE "|" ";" fields "${expectation}")
  list(GET fields 0 which)
  list(GET fields 1 test)
  list(GET fields 2 want)
  list(LENGTH fields n)
  set(needle "")
  if(n GREATER 3)
    list(GET fields 3 needle)
  endif()
  set(report ${${which}_report})
  read_result(${report} ${test} status text)
  string(FIND "${text}" "${needle}" at)
  if(NOT status STREQUAL want OR at EQUAL -1)
    string(APPEND problems "\n  ${test}: ${status} (expected ${want}"
           " mentioning '${needle}'): ${text}")
  else()
    message(STATUS "caught: ${test} ${status} ${needle}")
  endif()
endforeach()
# As facts, under the test, kind and subject a baseline names them by: what
# is given back that was not the plug-in's on the ways out of failed calls
# (found again after the call failed on purpose), and on Windows the
# objects an odd choice leaves.
set(wanted_facts
  "fault_sweep/suite-released-unheld/SP Blocks Suite"
  "fault_sweep/block-freed-twice/about text"
  "fault_sweep/block-unknown/SpFreeBlock"
  "fault_sweep/access-reference-released-twice/SpReleasePlugin"
  "fault_sweep/access-reference-unknown/SpReleasePlugin")
# Memory: a byte past the globals block, the block written after its free
# and freed again, each named (found after the message that did it, as the
# block is guarded on both builds); on Windows a byte past the C runtime's
# 8-byte malloc buffer and the access violation the plug-in's own handler
# swallowed.
list(APPEND wanted_facts
  "random_messages/block-overrun/globals"
  "random_messages/block-used-after-free/globals"
  "random_messages/block-freed-twice/globals")
if(EMULATOR)
  list(APPEND wanted_facts
    "random_messages/window-left-open/Static \"Broken Leftover\""
    "random_messages/gdi-object-left/brush"
    "random_messages/block-overrun/malloc(8)"
    "random_messages/exception-hidden/\"SP Interface\", \"About\"")
endif()
file(READ ${broken_report} json)
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(facts "")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON n LENGTH "${json}" tests ${i} findings)
  if(n EQUAL 0)
    continue()
  endif()
  math(EXPR n_last "${n} - 1")
  foreach(k RANGE ${n_last})
    string(JSON kind GET "${json}" tests ${i} findings ${k} kind)
    string(JSON subject GET "${json}" tests ${i} findings ${k} subject)
    string(JSON hostile GET "${json}" tests ${i} findings ${k} hostile)
    if(NOT hostile)
      list(APPEND facts "${name}/${kind}/${subject}")
    endif()
  endforeach()
endforeach()
foreach(want ${wanted_facts})
  if(want IN_LIST facts)
    message(STATUS "caught: ${want}")
  else()
    string(APPEND problems "\n  no legal finding ${want}")
  endif()
endforeach()
# The hang ends its child, not its test: the sessions after it run, and it
# is a finding like any other, under the message that did not come back.
file(READ ${hang_report} json)
string(JSON hang_sessions GET "${json}" tests 0 sessions)
string(JSON n LENGTH "${json}" tests 0 findings)
math(EXPR n_last "${n} - 1")
set(hang_found FALSE)
foreach(k RANGE ${n_last})
  string(JSON kind GET "${json}" tests 0 findings ${k} kind)
  string(JSON subject GET "${json}" tests 0 findings ${k} subject)
  if(kind STREQUAL "hang" AND subject STREQUAL "\"AI Menu\", \"AI Go\"")
    set(hang_found TRUE)
  endif()
endforeach()
if(NOT hang_found)
  string(APPEND problems "\n  host_quirks: no finding hang/\"AI Menu\", "
         "\"AI Go\" in ${hang_report}")
endif()
# A reproducer ends with the calls the report shows, each with what it
# handed back: an acquisition its table.
test_field(${broken_report} fault_sweep reproducer sweep_script)
file(STRINGS ${sweep_script} handed REGEX "^#   .*\\) -> 0 0x[0-9a-f]+$")
if(NOT handed)
  string(APPEND problems "\n  fault_sweep: its reproducer ${sweep_script} "
         "shows no call with what it handed back")
endif()
if(problems)
  message(FATAL_ERROR "the validator missed planted faults:${problems}")
endif()

# Every reproducer a run kept (one for each finding no session before it
# showed) replays to the same finding on this build: a finding shows the
# words the validator wrote under "# found:" (addresses aside), a crash ends
# the replay before its verdict, a hang outlasts the time limit. The
# findings replay in one process, each script in a fresh host (under Wine
# every process start is dear); a crash or a hang has a process of its own.
set(batch "")
set(alone "")
foreach(report ${broken_report} ${hang_report} ${hostile_report})
  file(READ ${report} json)
  string(JSON count LENGTH "${json}" tests)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    string(JSON status GET "${json}" tests ${i} status)
    string(JSON script GET "${json}" tests ${i} reproducer)
    if(status STREQUAL "passed" OR status STREQUAL "skipped")
      continue()
    endif()
    if(script STREQUAL "")
      string(APPEND problems "\n  ${name} (${status}): no reproducer written")
      continue()
    endif()
    set(scripts ${script})
    string(JSON n LENGTH "${json}" tests ${i} reproducers)
    if(n GREATER 0)
      math(EXPR n_last "${n} - 1")
      foreach(k RANGE ${n_last})
        string(JSON one GET "${json}" tests ${i} reproducers ${k})
        list(APPEND scripts ${one})
      endforeach()
    endif()
    list(REMOVE_DUPLICATES scripts)
    foreach(script ${scripts})
      file(STRINGS ${script} found REGEX "^# found: ")
      if(found)
        list(APPEND batch ${script})
      elseif(emulator AND status STREQUAL "hung")
        # Under Wine a hang cannot be ended cleanly: a time limit ends the
        # Wine process, not those it started.
        message(STATUS "not replayed under an emulator: ${name} ${status}")
      else()
        list(APPEND alone "${status}|${name}|${script}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES batch)

# Under Wine a replay may wait long for the lock: no limit there. A hang's
# replay never ends; any other ends well within this.
set(limit "")
if(NOT emulator)
  set(limit TIMEOUT 10)
endif()
set(replayed 0)
# Counts a replay that met its finding; files one that did not, with the
# words in the variable named `difference_var`.
function(judge_replay same_var label difference_var)
  if(${same_var})
    math(EXPR count "${replayed} + 1")
    set(replayed ${count} PARENT_SCOPE)
    message(STATUS "replayed: ${label}")
  else()
    set(problems "${problems}\n  ${label} replayed differently${${difference_var}}"
        PARENT_SCOPE)
  endif()
endfunction()
set(arguments "")
foreach(script ${batch})
  list(APPEND arguments --script ${script})
endforeach()
execute_process(COMMAND ${emulator} ${HOST} --no-preferences --quiet
                        ${arguments} ${BROKEN}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
foreach(script ${batch})
  file(STRINGS ${script} found REGEX "^# found: ")
  list(GET found 0 first)
  string(REGEX REPLACE "^# found: [a-z-]+: " "" first "${first}")
  string(REGEX REPLACE "0x.*" "" first "${first}")
  string(FIND "${out}" "=== script ${script}\n" from)
  string(FIND "${out}" "=== script ${script} ended " to)
  set(same FALSE)
  if(NOT from EQUAL -1 AND to GREATER from)
    math(EXPR length "${to} - ${from}")
    string(SUBSTRING "${out}" ${from} ${length} part)
    string(SUBSTRING "${out}" ${to} 200 ending)
    string(FIND "${part}" "${first}" at)
    if(NOT at EQUAL -1 AND NOT ending MATCHES "^=== script [^\n]* ended 0\n")
      set(same TRUE)
    endif()
  else()
    set(part "(no output for it)")
  endif()
  set(difference ", not showing '${first}':\n${part}")
  judge_replay(same "${script}" difference)
endforeach()
if(NOT out MATCHES "[0-9]+ scripts, [0-9]+ failed\n" AND batch)
  string(APPEND problems "\n  the replay of the findings ended early "
         "(${result}):\n${out}${err}")
endif()

foreach(entry ${alone})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 status)
  list(GET fields 1 name)
  list(GET fields 2 script)
  execute_process(COMMAND ${emulator} ${HOST} --no-preferences --quiet
                          --script ${script} ${BROKEN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE result ${limit})
  set(same FALSE)
  if(status STREQUAL "hung")
    if(result MATCHES "timeout")
      set(same TRUE)
    endif()
  elseif(status STREQUAL "crashed")
    if(NOT result EQUAL 0 AND NOT out MATCHES "[0-9]+ passed, [0-9]+ failed\n")
      set(same TRUE)
    endif()
    # On Windows the program names the exception and where it happened.
    if(emulator AND NOT err MATCHES "the session stopped: exception 0x")
      set(same FALSE)
    endif()
  endif()
  set(difference " (${result}):\n${out}${err}")
  judge_replay(same "${name} (${status}): ${script}" difference)
endforeach()
# The two command lines a reproducer's header gives run as they stand in
# this machine's shell, from another folder than the validator's, and meet
# the same finding: the validator's run of that one session, and the
# replay.
test_field(${broken_report} life_cycle reproducer life_script)
file(STRINGS ${life_script} found_by REGEX "^# Found by: ")
file(STRINGS ${life_script} replay REGEX "^# Replay: ")
file(MAKE_DIRECTORY ${WORK}/elsewhere)
foreach(line "${found_by}" "${replay}")
  string(REGEX REPLACE "^# [A-Za-z ]+: " "" command "${line}")
  execute_process(COMMAND sh -c "${command}" WORKING_DIRECTORY ${WORK}/elsewhere
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(out MATCHES "AiPutIntegerPref called while \"AI Preference Suite\" was not held")
    message(STATUS "ran as given: ${command}")
  else()
    string(APPEND problems "\n  \"${command}\" did not meet the finding:\n"
           "${out}${err}")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "reproducers that do not replay:${problems}")
endif()
# One a finding: the menu choice, About, the notification, the failed
# shut-down and the reload among them.
if(replayed LESS 8)
  message(FATAL_ERROR "only ${replayed} reproducers replayed; expected one "
                      "for each kind of finding, 8 or more")
endif()
message(STATUS "${replayed} reproducers replayed to their findings")

set(ours "${OURS}")
if(PLUGIN_ENV AND NOT "$ENV{${PLUGIN_ENV}}" STREQUAL "")
  set(ours "$ENV{${PLUGIN_ENV}}")
endif()
# The default run with these options is validate.QuasoPalette's (on the
# native build one report a test): every test passed there.
string(REPLACE "|" ";" our_reports "${OUR_REPORTS}")
if(NOT our_reports)
  message(FATAL_ERROR "no report of our plug-in's default run was given (OUR_REPORTS)")
endif()
set(our_sessions "")
foreach(report ${our_reports})
  if(NOT EXISTS ${report})
    message(FATAL_ERROR "no report ${report}: validate.QuasoPalette writes it; run it first")
  endif()
  file(READ ${report} json)
  string(JSON plugin GET "${json}" plugin)
  get_filename_component(plugin_name "${plugin}" NAME)
  get_filename_component(ours_name "${ours}" NAME)
  if(NOT plugin_name STREQUAL ours_name)
    message(FATAL_ERROR "${report} validated ${plugin}, not ${ours}")
  endif()
  string(JSON seed GET "${json}" seed)
  string(JSON strictness GET "${json}" strictness)
  string(JSON hostile GET "${json}" hostile)
  if(NOT seed EQUAL 1 OR NOT strictness EQUAL 5 OR hostile)
    message(FATAL_ERROR "${report} is not the default run with seed 1 at "
                        "strictness 5 (seed ${seed}, strictness ${strictness}, "
                        "hostile ${hostile})")
  endif()
  # quaso_add_validation(... HTML) writes its page beside the JSON.
  string(REGEX REPLACE "[.]json$" ".html" page "${report}")
  check_page(${page} ${report})
  string(JSON count LENGTH "${json}" tests)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    string(JSON status GET "${json}" tests ${i} status)
    if(NOT status STREQUAL "passed")
      message(FATAL_ERROR "${ours} did not pass the validation: ${name} ${status} (${report})")
    endif()
    if(name STREQUAL "host_quirks")
      string(JSON our_sessions GET "${json}" tests ${i} sessions)
    endif()
  endforeach()
endforeach()
# On Windows with every block against an inaccessible page: our plug-in
# touches none past its end or after its free.
set(pages "")
if(EMULATOR)
  set(pages --page-heap)
endif()
validate(${ours} ${WORK}/our-hostile-validation.json TRUE ${options} --hostile
         ${pages})
check_children(${WORK}/our-hostile-validation.json)
# As many sessions as a plug-in that never hangs: all of them ran.
if(NOT hang_sessions EQUAL our_sessions)
  message(FATAL_ERROR "host_quirks ran ${hang_sessions} sessions on the "
    "broken plug-in, which hangs, and ${our_sessions} on ours: the sessions "
    "after a hang must run")
endif()

# A baseline of the broken plug-in's findings, written by one run, makes the
# same run pass with every test "known"; without one of its lines that
# finding fails as new; with a line too many that one is reported as no
# longer found; a line that names no finding stops the run before any test.
#   HOST, EMULATOR ("|"-joined), BROKEN, OPTIONS ("|"-joined validator
#   options: the tests, the seed, the limits), WORK (folder for files),
#   STOP (optional: the start of an id the written baseline must hold, a
#   hang's or a crash's)
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" options "${OPTIONS}")
set(written ${WORK}/baseline-written.txt)
set(again ${WORK}/baseline-again.txt)
set(report ${WORK}/baseline-report.json)

# Runs the validator with ARGN; `expected` is its exit code.
function(validate expected out_var)
  file(REMOVE ${report})
  execute_process(COMMAND ${emulator} ${HOST} validate ${options} ${ARGN}
                          --json ${report} ${BROKEN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT result EQUAL expected)
    message(FATAL_ERROR "the validator answered ${result} with ${ARGN}; "
                        "expected ${expected}")
  endif()
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# Each test's "status" and the ids of its "new" findings, as a list of
# "name=status=id,id".
function(read_tests var)
  file(READ ${report} json)
  string(JSON count LENGTH "${json}" tests)
  math(EXPR last "${count} - 1")
  set(tests "")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    string(JSON status GET "${json}" tests ${i} status)
    string(JSON fresh LENGTH "${json}" tests ${i} new)
    set(ids "")
    if(fresh GREATER 0)
      math(EXPR top "${fresh} - 1")
      foreach(k RANGE ${top})
        string(JSON id GET "${json}" tests ${i} new ${k})
        string(APPEND ids "${id},")
      endforeach()
    endif()
    list(APPEND tests "${name}=${status}=${ids}")
  endforeach()
  set(${var} "${tests}" PARENT_SCOPE)
endfunction()

file(REMOVE ${written} ${again})
validate(1 out --write-baseline ${written})
# Its reasons hold ";", which a CMake list would split: read as text.
file(READ ${written} first)
string(REGEX MATCH "\n([^#\n][^\n]*)\n" found "${first}")
set(dropped "${CMAKE_MATCH_1}")
if(dropped STREQUAL "")
  message(FATAL_ERROR "--write-baseline wrote no finding to ${written}")
endif()
string(FIND "${first}" "\n${STOP}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no finding \"${STOP}...\" in ${written}")
endif()

# Every finding known: the run passes, each test known, none new; a second
# run with the same seed finds the same ids.
validate(0 out --baseline ${written} --write-baseline ${again})
read_tests(tests)
foreach(test ${tests})
  if(NOT test MATCHES "=known=$")
    message(FATAL_ERROR "with every finding in the baseline: ${test}; "
                        "expected known with nothing new")
  endif()
endforeach()
file(READ ${again} second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with the same seed wrote different "
                      "baselines:\n${first}\n---\n${second}")
endif()

# One line missing: that finding is new and its test fails.
string(REGEX REPLACE "  .*" "" dropped_id "${dropped}")
string(REGEX REPLACE "/.*" "" dropped_test "${dropped_id}")
string(REPLACE "\n${dropped}\n" "\n" shorter "${first}")
file(WRITE ${WORK}/baseline-short.txt "${shorter}")
validate(1 out --baseline ${WORK}/baseline-short.txt)
read_tests(tests)
set(seen FALSE)
foreach(test ${tests})
  if(test MATCHES "^${dropped_test}=")
    set(seen TRUE)
    string(FIND "${test}" "${dropped_id}," at)
    if(test MATCHES "=known=" OR at EQUAL -1)
      message(FATAL_ERROR "without \"${dropped_id}\" in the baseline: "
                          "${test}; expected it failed with that id new")
    endif()
  endif()
endforeach()
if(NOT seen)
  message(FATAL_ERROR "no test ${dropped_test} in ${report}")
endif()

# One line too many: the run passes and names it, so the file can shrink.
set(gone "${dropped_test}/dialog-left-open/Never Made")
file(WRITE ${WORK}/baseline-long.txt "${first}${gone}  mended long ago\n")
validate(0 out --baseline ${WORK}/baseline-long.txt)
string(FIND "${out}" "no longer found: ${gone}; remove it from" at)
file(READ ${report} json)
string(JSON listed GET "${json}" no_longer_found 0)
if(at EQUAL -1 OR NOT listed STREQUAL gone)
  message(FATAL_ERROR "\"${gone}\" not reported as no longer found")
endif()

# A line that names no finding: the file and the line, and no test run.
file(WRITE ${WORK}/baseline-bad.txt
     "# known\n\n${dropped_test}/no-such-kind/x  planted\n")
validate(2 out --baseline ${WORK}/baseline-bad.txt)
if(NOT out MATCHES "baseline-bad.txt:3: [^\n]*names no kind of finding"
   OR out MATCHES "validating ")
  message(FATAL_ERROR "a bad baseline line was not stopped with its file "
                      "and line before the run")
endif()

# The trusting plug-in passes the default run, which takes legal host
# actions only; the hostile run fails it, and every finding of that run is
# labelled hostile. Its variant that reopens the palette without checking
# the creation passes the fault sweep, and the random sequences' failing
# calls catch it. Its variant that keeps the palette when the host refuses
# the palette's access reference fails the default run's sweep, legally:
# the host unloads the library under the open palette.
#   HOST, EMULATOR ("|"-joined), PLUGIN, REOPENS, IGNORES, OPTIONS
#   ("|"-joined), PAGES (--page-heap on the Windows build), WORK
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" options "${OPTIONS}")

set(legal ${WORK}/trusting-legal.json)
set(hostile ${WORK}/trusting-hostile.json)
# On Windows with every block against an inaccessible page (PAGES): it
# touches none past its end or after its free.
execute_process(COMMAND ${emulator} ${HOST} validate ${options} ${PAGES}
                        --json ${legal} ${PLUGIN} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the default run failed the trusting plug-in (exit "
                      "${result}): a false alarm, or a legal host action it "
                      "does not survive; the table above says which")
endif()
execute_process(COMMAND ${emulator} ${HOST} validate ${options} --hostile
                        --json ${hostile} ${PLUGIN} RESULT_VARIABLE result)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the hostile run answered ${result} for the trusting "
                      "plug-in; expected 1: a hostile host breaks it")
endif()

file(READ ${hostile} json)
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(problems "")
set(found 0)
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON status GET "${json}" tests ${i} status)
  string(JSON kind GET "${json}" tests ${i} kind)
  string(JSON reason GET "${json}" tests ${i} reason)
  if(status STREQUAL "passed" OR status STREQUAL "skipped")
    continue()
  endif()
  math(EXPR found "${found} + 1")
  if(NOT kind STREQUAL "hostile")
    string(APPEND problems "\n  ${name}: ${status}, labelled '${kind}': ${reason}")
  endif()
  string(JSON breaches LENGTH "${json}" tests ${i} breaches)
  if(breaches GREATER 0)
    math(EXPR lastBreach "${breaches} - 1")
    foreach(b RANGE ${lastBreach})
      string(JSON text GET "${json}" tests ${i} breaches ${b})
      if(NOT text MATCHES "^hostile: ")
        string(APPEND problems "\n  ${name}: breach not labelled hostile: ${text}")
      endif()
    endforeach()
  endif()
  message(STATUS "hostile finding: ${name} ${status}: ${reason}")
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "the hostile run reported nothing")
endif()
if(problems)
  message(FATAL_ERROR "findings of the hostile run not labelled hostile:${problems}")
endif()

set(reopens ${WORK}/trusting-reopens.json)
execute_process(COMMAND ${emulator} ${HOST} validate ${options} --only fault_sweep
                        --only random_messages --json ${reopens} ${REOPENS}
                        RESULT_VARIABLE result)
file(READ ${reopens} json)
string(JSON sweep GET "${json}" tests 0 status)
string(JSON status GET "${json}" tests 1 status)
string(JSON kind GET "${json}" tests 1 kind)
string(JSON reason GET "${json}" tests 1 reason)
if(NOT sweep STREQUAL "passed" OR NOT status STREQUAL "failed" OR
   NOT kind STREQUAL "legal" OR NOT reason MATCHES "given dialog 0, which does not exist")
  message(FATAL_ERROR "the palette reopened from a failed creation: expected "
          "the sweep to pass and random_messages to find it in a legal "
          "session; got ${sweep}, and ${status} (${kind}): ${reason}")
endif()
message(STATUS "caught off the standard session: ${reason}")

set(ignores ${WORK}/trusting-ignores-access.json)
execute_process(COMMAND ${emulator} ${HOST} validate ${options} --only fault_sweep
                        --json ${ignores} ${IGNORES} RESULT_VARIABLE result)
file(READ ${ignores} json)
string(JSON status GET "${json}" tests 0 status)
string(JSON kind GET "${json}" tests 0 kind)
string(JSON reason GET "${json}" tests 0 reason)
if(NOT result EQUAL 1 OR NOT status STREQUAL "failed" OR
   NOT kind STREQUAL "legal" OR
   NOT reason MATCHES "dialog \"Trusting Palette\" was open, with procedures in the plug-in's library, when the host unloaded it")
  message(FATAL_ERROR "a palette kept without its access reference: expected "
          "the default sweep to fail it in a legal session, the host "
          "unloading the library under the palette; got exit ${result}, "
          "${status} (${kind}): ${reason}")
endif()
message(STATUS "caught in the default sweep: ${reason}")

# Runs `HOST validate ARGS PLUGIN` for CTest (see QuasoValidation.cmake).
# Lists arrive joined with "|". With PLUGIN_ENV set and that environment
# variable not empty, it names the plug-in. REPORT, when given, receives the
# JSON report.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
set(plugin "${PLUGIN}")
if(PLUGIN_ENV AND NOT "$ENV{${PLUGIN_ENV}}" STREQUAL "")
  set(plugin "$ENV{${PLUGIN_ENV}}")
endif()
if(REPORT)
  list(APPEND args --json ${REPORT})
endif()
execute_process(COMMAND ${emulator} ${HOST} validate ${args} ${plugin}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 AND NOT ALLOW_FAILURE)
  message(FATAL_ERROR "validation of ${plugin} did not pass (exit ${result}); "
                      "the table above says which test and how to rerun it")
endif()

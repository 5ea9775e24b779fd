# Runs a test program for CTest with the plug-in it should load: PLUGIN, or
# the build that the environment variable named by PLUGIN_ENV names when it
# is set and not empty. PROGRAM runs through EMULATOR (a cross build's);
# "@PLUGIN@" in ARGS stands for the plug-in. Lists arrive joined with "|",
# since add_test would split them.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
set(plugin "${PLUGIN}")
if(PLUGIN_ENV AND NOT "$ENV{${PLUGIN_ENV}}" STREQUAL "")
  set(plugin "$ENV{${PLUGIN_ENV}}")
endif()
string(REPLACE "@PLUGIN@" "${plugin}" args "${args}")
# The reports the program writes ("|"-joined): none is left from an earlier
# run.
if(FRESH)
  string(REPLACE "|" ";" fresh "${FRESH}")
  file(REMOVE ${fresh})
endif()
execute_process(COMMAND ${emulator} ${PROGRAM} ${args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} answered ${result} for ${plugin}; the "
                      "output above says why")
endif()

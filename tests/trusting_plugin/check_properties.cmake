# The native loader reads a shared object's property list from the
# properties file beside it: a copy of the trusting plug-in (whose entry
# point is TrustingMain) with each properties file below is refused with the
# file, the line or the name, and what to do.
#   HOST, PLUGIN (the trusting plug-in's shared object), WORK
cmake_minimum_required(VERSION 3.25)
set(copy ${WORK}/properties-case/Case.so)
file(MAKE_DIRECTORY ${WORK}/properties-case)
file(COPY_FILE ${PLUGIN} ${copy})
get_filename_component(built ${PLUGIN} DIRECTORY)
file(COPY_FILE ${built}/TrustingPlugin.templates
     ${WORK}/properties-case/Case.templates)
file(WRITE ${WORK}/properties-case/script.txt "quit\n")

# properties file ("-" for none) | exit code | text the error must contain
set(cases
  "kind SPEA\ninterface 2\nentry TrustingMain\n|0|entry point TrustingMain"
  "-|9|exports no PluginMain, the entry point a plug-in without a properties file has"
  "kind SPEA\ninterface 2\nentry CounterMain\n|9|exports no CounterMain, the entry point its properties file names"
  "kind SPEA\ninterface 2\nentry TrustingMain\nentry TrustingMain\n|9|Case.properties:4: \"entry\" is given twice"
  "kind SPEA\n# no entry\ninterface 2\n|9|Case.properties: no \"entry\" line")
set(problems "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 text)
  list(GET fields 1 want)
  list(GET fields 2 says)
  file(REMOVE ${WORK}/properties-case/Case.properties)
  if(NOT text STREQUAL "-")
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE ${WORK}/properties-case/Case.properties "${text}")
  endif()
  execute_process(COMMAND ${HOST} --no-preferences --script
                          ${WORK}/properties-case/script.txt ${copy}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "${says}" at)
  if(NOT result EQUAL want OR at EQUAL -1)
    string(APPEND problems "\n  ${says}: exit ${result} (expected ${want}):\n${out}")
  else()
    message(STATUS "ok: exit ${result}: ${says}")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "the properties file was not read as it should be:${problems}")
endif()

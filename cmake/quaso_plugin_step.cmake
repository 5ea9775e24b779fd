# The build steps of quaso_add_plugin, run with cmake -P so that a fault is
# told as the call that made the step: CALL is that call, STEP one of
#   run      COMMAND (a list joined with "|") runs; its output on failure
#   entry    the objects OBJECTS ("|") define ENTRY (SYMBOL as the objects
#            name it) for export, read with NM
#   exports  the linked LIBRARY exports ENTRY alone and, on Windows (with
#            OBJDUMP), imports nothing but Windows' own DLLs
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" text ${ARGN})
  if(DEFINED REMOVE)
    file(REMOVE "${REMOVE}")
  endif()
  message(FATAL_ERROR "${CALL}: ${text}")
endfunction()

# Output lines of a program, or the failure told as the call's.
function(output_of var what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    fail("${what} failed (${result}):\n${err}${out}")
  endif()
  string(REPLACE "\n" ";" out "${out}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "run")
  string(REPLACE "|" ";" command "${COMMAND}")
  execute_process(COMMAND ${command} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(STRIP "${err}${out}" said)
    fail("${said}\n${ADVICE}")
  endif()
elseif(STEP STREQUAL "entry")
  string(REPLACE "|" ";" objects "${OBJECTS}")
  set(found "")
  foreach(object ${objects})
    output_of(lines "${NM} on ${object}" ${NM} --defined-only "${object}")
    foreach(line ${lines})
      if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
        list(APPEND found "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      endif()
    endforeach()
  endforeach()
  if("T ${SYMBOL}" IN_LIST found)
    return()
  endif()
  if("t ${SYMBOL}" IN_LIST found)
    fail("${ENTRY} is static in its source file; remove \"static\" so that "
         "the plug-in can export it")
  endif()
  foreach(symbol ${found})
    if(symbol MATCHES "^T (_+Z[0-9]+${ENTRY}[^ ]*)$")
      fail("${ENTRY} has C++ linkage (it is the symbol ${CMAKE_MATCH_1}), "
           "so the host cannot find it by name; declare it extern \"C\"")
    endif()
    if(symbol MATCHES "^T (${SYMBOL}@[0-9]+)$")
      fail("${ENTRY} is __stdcall (${CMAKE_MATCH_1}); the host calls its "
           "entry point with the C calling convention: drop the __stdcall")
    endif()
  endforeach()
  fail("no source of the plug-in defines ${ENTRY}; define the entry point "
       "under that name with C linkage (extern \"C\" in C++), or give ENTRY "
       "the name it has")
elseif(STEP STREQUAL "exports")
  if(OBJDUMP)
    output_of(lines "${OBJDUMP} -p on ${LIBRARY}" ${OBJDUMP} -p "${LIBRARY}")
    set(exports "")
    set(imports "")
    set(names OFF)  # in the table of exported names
    foreach(line ${lines})
      if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
        set(names ON)
      elseif(names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
        list(APPEND exports "${CMAKE_MATCH_1}")
      elseif(names)
        set(names OFF)  # the table ends at its first other line
      elseif(line MATCHES "DLL Name: (.+)$")
        string(TOLOWER "${CMAKE_MATCH_1}" dll)
        list(APPEND imports "${dll}")
      endif()
    endforeach()
    # What every Windows has; the compiler's runtime DLLs are not among them.
    set(system kernel32.dll user32.dll gdi32.dll msvcrt.dll advapi32.dll
        shell32.dll comctl32.dll comdlg32.dll ole32.dll oleaut32.dll
        version.dll ws2_32.dll winmm.dll ntdll.dll uxtheme.dll shlwapi.dll
        imm32.dll winspool.drv msimg32.dll)
    foreach(dll ${imports})
      if(NOT dll IN_LIST system)
        fail("the plug-in needs ${dll}, which Windows does not have; link "
             "what it holds statically (the kit links the compiler's runtime "
             "so) or leave it out")
      endif()
    endforeach()
  else()
    output_of(exports "${NM} -D on ${LIBRARY}" ${NM} -D --defined-only
              "${LIBRARY}")
    list(TRANSFORM exports REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "")
    list(FILTER exports EXCLUDE REGEX "^$")
  endif()
  if(NOT "${ENTRY}" IN_LIST exports)
    fail("the linked plug-in does not export ${ENTRY}; define it with C "
         "linkage (extern \"C\" in C++) and leave the export to the kit")
  endif()
  if(NOT exports STREQUAL "${ENTRY}")
    list(REMOVE_ITEM exports "${ENTRY}")
    list(JOIN exports ", " others)
    fail("the plug-in exports ${others} besides ${ENTRY}; the host needs only "
         "the entry point: remove __declspec(dllexport) or visibility "
         "attributes from the others")
  endif()
else()
  message(FATAL_ERROR "quaso_plugin_step.cmake: unknown STEP \"${STEP}\"")
endif()

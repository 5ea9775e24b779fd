# quaso_add_plugin(TARGET name ENTRY function SOURCES file...
#                  [TEMPLATES file.rc] [INTERFACE_VERSION n])
#
# Builds a plug-in of this host from SOURCES: NAME.aip on Windows (the
# property list and the dialogs of TEMPLATES as resources, the entry point
# exported by name, no runtime DLLs), NAME.so natively with NAME.properties
# and NAME.templates beside it (the property list and dialogs as text, which
# the host reads there). ENTRY is the function the host calls, with C
# linkage; INTERFACE_VERSION defaults to 2. Including this file gives
# quaso_add_validation and quaso_add_session too (QuasoValidation.cmake).
# docs/kit.md tells more.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/QuasoValidation.cmake)
set(QUASO_PLUGIN_STEP ${CMAKE_CURRENT_LIST_DIR}/quaso_plugin_step.cmake)

# An installed kit brings its host and headers as imported targets; the
# source tree has the quaso-devhost target and host/ beside this folder.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/QuasoKitTargets.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/QuasoKitTargets.cmake)
else()
  set(QUASO_KIT_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
endif()

set(QUASO_PLUGIN_USAGE
    "quaso_add_plugin(TARGET MyPlugin ENTRY MyPluginMain SOURCES my_plugin.c TEMPLATES my_plugin.rc)")

function(_quaso_plugin_fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# A four-character code as the property list's 32-bit word.
function(_quaso_code var code)
  string(HEX "${code}" hex)
  string(TOUPPER "${hex}" hex)
  set(${var} "0x${hex}L" PARENT_SCOPE)
endfunction()

function(quaso_add_plugin)
  cmake_parse_arguments(P "" "TARGET;ENTRY;TEMPLATES;INTERFACE_VERSION"
                        "SOURCES" ${ARGN})
  if(P_UNPARSED_ARGUMENTS)
    _quaso_plugin_fail("quaso_add_plugin: \"${P_UNPARSED_ARGUMENTS}\" is not "
      "an argument it knows; it takes TARGET, ENTRY, SOURCES, TEMPLATES and "
      "INTERFACE_VERSION, as in ${QUASO_PLUGIN_USAGE}")
  endif()
  foreach(key ${P_KEYWORDS_MISSING_VALUES})
    _quaso_plugin_fail("quaso_add_plugin(TARGET ${P_TARGET} ${key}): ${key} "
      "is given without a value; give one, as in ${QUASO_PLUGIN_USAGE}")
  endforeach()
  if(NOT P_TARGET)
    _quaso_plugin_fail("quaso_add_plugin: TARGET is missing; name the "
      "plug-in's target, as in ${QUASO_PLUGIN_USAGE}")
  endif()
  set(call "quaso_add_plugin(TARGET ${P_TARGET}")
  if(TARGET ${P_TARGET})
    _quaso_plugin_fail("${call}): a target ${P_TARGET} exists already; give "
      "the plug-in a name of its own")
  endif()
  if(NOT P_ENTRY)
    _quaso_plugin_fail("${call}): ENTRY is missing; name the function the "
      "host calls (defined with C linkage in SOURCES), as in "
      "${QUASO_PLUGIN_USAGE}")
  endif()
  if(NOT P_ENTRY MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    _quaso_plugin_fail("${call} ENTRY ${P_ENTRY}): \"${P_ENTRY}\" is not a C "
      "identifier; name the entry point as the sources define it (letters, "
      "digits and _, not starting with a digit)")
  endif()
  if(NOT P_SOURCES)
    _quaso_plugin_fail("${call} SOURCES): SOURCES is missing; list the "
      "plug-in's source files, as in ${QUASO_PLUGIN_USAGE}")
  endif()
  # A misspelt argument after SOURCES reads as a source file.
  foreach(source ${P_SOURCES})
    get_filename_component(path "${source}" ABSOLUTE
                           BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_source_file_property(generated "${path}" GENERATED)
    if(NOT EXISTS "${path}" AND NOT generated)
      _quaso_plugin_fail("${call} SOURCES ${source}): there is no file "
        "${path}; list the plug-in's sources relative to "
        "${CMAKE_CURRENT_SOURCE_DIR}. If ${source} is meant as an argument, "
        "the arguments are TARGET, ENTRY, SOURCES, TEMPLATES and "
        "INTERFACE_VERSION")
    endif()
  endforeach()
  if(NOT DEFINED P_INTERFACE_VERSION)
    set(P_INTERFACE_VERSION 2)
  endif()
  if(NOT P_INTERFACE_VERSION MATCHES "^[0-9]+$" OR P_INTERFACE_VERSION
     GREATER 65535)
    _quaso_plugin_fail("${call} INTERFACE_VERSION ${P_INTERFACE_VERSION}): "
      "the interface version is a whole number, 2 for this host's interface")
  endif()
  if(P_TEMPLATES)
    get_filename_component(templates "${P_TEMPLATES}" ABSOLUTE
                           BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS "${templates}" OR IS_DIRECTORY "${templates}")
      _quaso_plugin_fail("${call} TEMPLATES ${P_TEMPLATES}): there is no file "
        "${templates}; give the resource script (.rc) that holds the "
        "plug-in's dialogs, relative to ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endif()

  set(target ${P_TARGET})
  set(entry ${P_ENTRY})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/quaso_plugin/${target})
  add_library(${target} SHARED ${P_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX ""
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  if(TARGET quaso::headers)
    target_link_libraries(${target} PRIVATE quaso::headers)
  else()
    target_include_directories(${target} PRIVATE ${QUASO_KIT_INCLUDE_DIR})
  endif()

  # The entry point is defined for export, before the linker says less.
  if(NOT CMAKE_NM)
    _quaso_plugin_fail("${call}): no nm was found to check ENTRY with; "
      "install binutils for this compiler")
  endif()
  set(symbol ${entry})
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(symbol _${entry})  # 32-bit Windows names C functions so
  endif()
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -DSTEP=entry "-DCALL=${call} ENTRY ${entry})"
            -DNM=${CMAKE_NM} -DENTRY=${entry} -DSYMBOL=${symbol}
            "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,|>"
            -P ${QUASO_PLUGIN_STEP}
    VERBATIM)
  # And linked, it exports that alone (and on Windows needs no runtime DLL).
  set(objdump "")
  if(WIN32)
    set(objdump ${CMAKE_OBJDUMP})
    if(NOT objdump)
      _quaso_plugin_fail("${call}): no objdump was found to check the "
        "plug-in's imports with; install the mingw binutils")
    endif()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSTEP=exports "-DCALL=${call} ENTRY ${entry})"
            -DNM=${CMAKE_NM} -DOBJDUMP=${objdump} -DENTRY=${entry}
            -DLIBRARY=$<TARGET_FILE:${target}>
            -DREMOVE=$<TARGET_FILE:${target}> -P ${QUASO_PLUGIN_STEP}
    VERBATIM)

  if(WIN32)
    _quaso_add_windows_parts()
  else()
    _quaso_add_native_parts()
  endif()
endfunction()

# Windows: the property list and the author's dialogs compiled into one
# resource object, the export file, no runtime DLLs.
macro(_quaso_add_windows_parts)
  set_target_properties(${target} PROPERTIES SUFFIX ".aip")
  # The entry point's name with its zero, filled to a multiple of 4.
  string(LENGTH "${entry}" length)
  math(EXPR padded "(${length} / 4 + 1) * 4")
  math(EXPR zeros "${padded} - ${length}")
  string(REPEAT "\\0" ${zeros} fill)
  foreach(code ADBE kind SPEA ivrs wx86)
    _quaso_code(${code} ${code})
  endforeach()
  set(include "")
  if(P_TEMPLATES)
    set(include "#include \"${templates}\"\n")
  endif()
  file(CONFIGURE OUTPUT ${work}/${target}_resources.rc @ONLY CONTENT
"/* The property list of ${target}, made by quaso_add_plugin: kind 'SPEA',
   interface version ${P_INTERFACE_VERSION}, entry point \"${entry}\". */
16000 PIPL
BEGIN
  1,
  0L,
  3L,
  ${ADBE}, ${kind}, 0L, 4L, ${SPEA},
  ${ADBE}, ${ivrs}, 0L, 4L, ${P_INTERFACE_VERSION}L,
  ${ADBE}, ${wx86}, 0L, ${padded}L, \"${entry}${fill}\"
END
${include}")
  file(CONFIGURE OUTPUT ${work}/${target}.def @ONLY CONTENT
       "EXPORTS\n  ${entry}\n")
  set(rc ${CMAKE_RC_COMPILER})
  if(NOT rc)
    find_program(QUASO_WINDRES NAMES i686-w64-mingw32-windres windres)
    set(rc ${QUASO_WINDRES})
  endif()
  if(NOT rc)
    _quaso_plugin_fail("${call}): no resource compiler (windres) was found; "
      "install the mingw binutils or set CMAKE_RC_COMPILER")
  endif()
  set(object ${work}/${target}_resources.o)
  set(depends ${work}/${target}_resources.rc)
  set(folders -I ${CMAKE_CURRENT_SOURCE_DIR})
  set(what "quaso_add_plugin(TARGET ${target})")
  if(P_TEMPLATES)
    get_filename_component(folder "${templates}" DIRECTORY)
    list(PREPEND folders -I ${folder})
    list(APPEND depends ${templates})
    set(what "${call} TEMPLATES ${P_TEMPLATES})")
  endif()
  string(JOIN "|" command ${rc} -O coff ${folders}
         -i ${work}/${target}_resources.rc -o ${object})
  add_custom_command(OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -DSTEP=run "-DCALL=${what}"
            "-DCOMMAND=${command}"
            "-DADVICE=windres could not compile the resources: mend the line it names in ${P_TEMPLATES}"
            -P ${QUASO_PLUGIN_STEP}
    DEPENDS ${depends} ${QUASO_PLUGIN_STEP}
    COMMENT "Compiling the resources of ${target}" VERBATIM)
  target_sources(${target} PRIVATE ${object} ${work}/${target}.def)
  target_link_options(${target} PRIVATE -static -static-libgcc
                      -static-libstdc++ -s -Wl,--enable-stdcall-fixup)
endmacro()

# Native: the export by a version script; the property list and the dialog
# templates as text files beside the shared object.
macro(_quaso_add_native_parts)
  file(CONFIGURE OUTPUT ${work}/${target}.map @ONLY CONTENT
       "{\n  global: ${entry};\n  local: *;\n};\n")
  target_link_options(${target} PRIVATE
                      -Wl,--version-script=${work}/${target}.map)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${work}/${target}.map)
  file(GENERATE OUTPUT ${work}/properties.txt CONTENT
"# The property list of $<TARGET_FILE_NAME:${target}>, which carries no resources.
kind SPEA
interface ${P_INTERFACE_VERSION}
entry ${entry}
")
  set(beside $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/properties.txt
            ${beside}.properties VERBATIM)
  if(P_TEMPLATES)
    set(host quaso-devhost)
    if(TARGET quaso::devhost)
      set(host quaso::devhost)
    elseif(NOT TARGET quaso-devhost)
      _quaso_plugin_fail("${call} TEMPLATES ${P_TEMPLATES}): no development "
        "host converts the templates; use find_package(QuasoKit) or "
        "include the installed kit's QuasoPlugin.cmake")
    endif()
    set(converted ${work}/templates.txt)
    string(JOIN "|" command $<TARGET_FILE:${host}> templates-from-rc
           ${templates} ${converted})
    add_custom_command(OUTPUT ${converted}
      COMMAND ${CMAKE_COMMAND} -DSTEP=run
              "-DCALL=${call} TEMPLATES ${P_TEMPLATES})"
              "-DCOMMAND=${command}"
              "-DADVICE=Mend the line named in ${P_TEMPLATES}, or keep it to the subset docs/kit.md names."
              -P ${QUASO_PLUGIN_STEP}
      DEPENDS ${templates} ${host} ${QUASO_PLUGIN_STEP}
      COMMENT "Converting the dialogs of ${target}" VERBATIM)
    add_custom_target(${target}_templates DEPENDS ${converted})
    add_dependencies(${target} ${target}_templates)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${converted})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${converted} ${beside}.templates
      VERBATIM)
  endif()
endmacro()

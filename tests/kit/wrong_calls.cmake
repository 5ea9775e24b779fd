# Each wrong call of quaso_add_plugin stops the configure or the build with
# a message naming the argument and what to do. The kit is installed from
# BUILD into WORK; each configure row is a project of its own, the build
# rows are targets of one project, built one at a time.
#   cmake -DBUILD=dir -DWORK=dir -DFILES=dir [-DTOOLCHAIN=ON] -P wrong_calls.cmake
cmake_minimum_required(VERSION 3.25)

# name, stage, languages, the call, what the output must hold.
set(rows "")
function(row name stage languages call expected)
  set(rows_${name} "${stage}" "${languages}" "${call}" "${expected}"
      PARENT_SCOPE)
  set(rows ${rows} ${name} PARENT_SCOPE)
endfunction()
set(call "quaso_add_plugin\\(TARGET Bad")
row(no_target configure C
    "quaso_add_plugin(ENTRY GoodMain SOURCES good.c)"
    "quaso_add_plugin: TARGET is missing; name the plug-in's target")
row(no_entry configure C
    "quaso_add_plugin(TARGET Bad SOURCES good.c)"
    "${call}\\): ENTRY is missing; name the function the host calls")
row(entry_not_an_identifier configure C
    "quaso_add_plugin(TARGET Bad ENTRY 2Main SOURCES good.c)"
    "${call} ENTRY 2Main\\): \"2Main\" is not a C identifier")
row(entry_without_value configure C
    "quaso_add_plugin(TARGET Bad ENTRY SOURCES good.c)"
    "${call} ENTRY\\): ENTRY is given without a value")
row(no_sources configure C
    "quaso_add_plugin(TARGET Bad ENTRY GoodMain)"
    "${call} SOURCES\\): SOURCES is missing; list the plug-in's source files")
row(templates_missing configure C
    "quaso_add_plugin(TARGET Bad ENTRY GoodMain SOURCES good.c TEMPLATES nothere.rc)"
    "${call} TEMPLATES nothere.rc\\): there is no file .*nothere.rc; give the resource script")
row(misspelt_argument configure C
    "quaso_add_plugin(TARGET Bad ENTRY GoodMain SOURCES good.c TEMPLATE good.rc)"
    "${call} SOURCES TEMPLATE\\): there is no file .*If TEMPLATE is meant as an argument, the arguments are TARGET, ENTRY")
row(stray_argument configure C
    "quaso_add_plugin(Bad TARGET Bad ENTRY GoodMain SOURCES good.c)"
    "quaso_add_plugin: \"Bad\" is not an argument it knows")
row(interface_version_not_a_number configure C
    "quaso_add_plugin(TARGET Bad ENTRY GoodMain SOURCES good.c INTERFACE_VERSION two)"
    "${call} INTERFACE_VERSION two\\): the interface version is a whole number")
row(entry_not_defined build C
    "quaso_add_plugin(TARGET Bad ENTRY OtherMain SOURCES good.c)"
    "${call} ENTRY OtherMain\\): no source of the plug-in defines OtherMain; define the entry point")
row(entry_static build C
    "quaso_add_plugin(TARGET Bad ENTRY StaticMain SOURCES static.c)"
    "${call} ENTRY StaticMain\\): StaticMain is static in its source file")
row(entry_with_cxx_linkage build "C CXX"
    "quaso_add_plugin(TARGET Bad ENTRY CxxMain SOURCES cxx.cpp)"
    "${call} ENTRY CxxMain\\): CxxMain has C\\+\\+ linkage .*declare it extern \"C\"")
# Faults of 32-bit Windows alone: a shared object's version script hides a
# second export, and its compiler knows no __stdcall.
if(TOOLCHAIN)
  row(second_export build C
      "quaso_add_plugin(TARGET Bad ENTRY GoodMain SOURCES extra.c)"
      "${call} ENTRY GoodMain\\): the plug-in exports Extra besides GoodMain")
  row(entry_stdcall build C
      "quaso_add_plugin(TARGET Bad ENTRY StdMain SOURCES stdcall.c)"
      "${call} ENTRY StdMain\\): StdMain is __stdcall \\(_StdMain@12\\); the host calls")
endif()
if(TOOLCHAIN)
  set(bad_line "bad.rc:[45]")  # windres names the token after the fault
else()
  set(bad_line "bad.rc:4: LTEXT takes text, id, x, y, width, height")
endif()
row(templates_do_not_parse build C
    "quaso_add_plugin(TARGET Bad ENTRY GoodMain SOURCES good.c TEMPLATES bad.rc)"
    "${call} TEMPLATES bad.rc\\):.*${bad_line}")

set(prefix ${WORK}/kit)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component kit
                        --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing the kit failed:\n${out}")
endif()
set(configure_options -G Ninja -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN)
  list(APPEND configure_options
       -DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/QuasoKit/toolchain-i686-mingw.cmake)
endif()

function(write_project folder languages)
  file(MAKE_DIRECTORY ${folder})
  file(GLOB files ${FILES}/*)
  file(COPY ${files} DESTINATION ${folder})
  string(JOIN "\n" calls ${ARGN})
  file(WRITE ${folder}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(Wrong LANGUAGES ${languages})\n"
       "find_package(QuasoKit REQUIRED)\n${calls}\n")
endfunction()

set(failures "")
# CMake wraps its messages: the words are judged, not the lines.
function(judge name result out)
  list(GET rows_${name} 3 expected)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(result EQUAL 0)
    set(failures "${failures}\n${name}: it went through; expected a stop "
                 "with \"${expected}\"" PARENT_SCOPE)
  elseif(NOT out MATCHES "${expected}")
    set(failures "${failures}\n${name}: stopped without \"${expected}\"; "
                 "the output:\n${out}" PARENT_SCOPE)
  else()
    message(STATUS "${name}: stopped as it should")
  endif()
endfunction()

# The build rows: one project, a target each, under names of their own.
set(build_calls "")
set(build_languages C)
foreach(name ${rows})
  list(GET rows_${name} 0 stage)
  list(GET rows_${name} 1 languages)
  list(GET rows_${name} 2 call)
  if(stage STREQUAL "configure")
    write_project(${WORK}/${name} "${languages}" "${call}")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/${name}
                            -B ${WORK}/${name}/build ${configure_options}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    judge(${name} "${result}" "${out}")
  else()
    if(languages MATCHES "CXX")
      set(build_languages "C CXX")
    endif()
    string(REPLACE "TARGET Bad" "TARGET Bad_${name}" call "${call}")
    list(APPEND build_calls "${call}")
  endif()
endforeach()
write_project(${WORK}/builds "${build_languages}" ${build_calls})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/builds
                        -B ${WORK}/builds/build ${configure_options}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build rows' project does not configure:\n${out}")
endif()
foreach(name ${rows})
  list(GET rows_${name} 0 stage)
  if(stage STREQUAL "build")
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/builds/build
                            --target Bad_${name} -j 1
                    RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    string(REPLACE "TARGET Bad_${name}" "TARGET Bad" out "${out}")
    judge(${name} "${result}" "${out}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "wrong calls of quaso_add_plugin:${failures}")
endif()

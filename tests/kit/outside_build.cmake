# Builds a plug-in project as an author outside this project would: the kit
# installed from BUILD into a prefix of its own, PROJECT copied to WORK
# (outside the source tree), configured with that prefix alone (and, with
# TOOLCHAIN, the installed kit's toolchain file, whose launcher runs the
# tests under Wine), built, and its own tests run. Fails with the step's
# output when a step fails.
# CONFIGURE_ARGS ("|" between them) go to the configure besides.
#   cmake -DBUILD=dir -DPROJECT=dir -DWORK=dir [-DTOOLCHAIN=ON]
#         [-DSOURCE_TREE=dir] [-DCONFIGURE_ARGS=a|b] -P outside_build.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD PROJECT WORK)
  if(NOT ${var})
    message(FATAL_ERROR "outside_build.cmake needs -D${var}=...")
  endif()
endforeach()
if(SOURCE_TREE)
  file(RELATIVE_PATH inside "${SOURCE_TREE}" "${WORK}")
  if(NOT inside MATCHES "^\\.\\./")
    message(FATAL_ERROR "WORK ${WORK} is inside the source tree; the project "
                        "must be built where nothing of the tree is near")
  endif()
endif()

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n  ${ARGN}\n${out}")
  endif()
  message(STATUS "${what}: done")
  set(said "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK}/kit)
set(source ${WORK}/source)
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
step("installing the kit" ${CMAKE_COMMAND} --install ${BUILD}
     --component kit --prefix ${prefix})
file(COPY ${PROJECT}/ DESTINATION ${source})
set(configure ${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix})
if(TOOLCHAIN)
  list(APPEND configure
       -DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/QuasoKit/toolchain-i686-mingw.cmake)
endif()
string(REPLACE "|" ";" extra "${CONFIGURE_ARGS}")
step("configuring ${PROJECT}" ${configure} ${extra})
step("building it" ${CMAKE_COMMAND} --build ${build} -j 1)
step("running its tests" ${CMAKE_CTEST_COMMAND} --test-dir ${build} -j 1
     --output-on-failure)
message("${said}")

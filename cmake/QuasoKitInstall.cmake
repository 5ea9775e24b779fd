# The plug-in author's kit, installed with
#   cmake --install BUILD --component kit --prefix DIR
# as DIR/include/host/*.h, DIR/bin/quaso-devhost[.exe] and the CMake package
# in DIR/lib/cmake/QuasoKit (find_package(QuasoKit), or one include of its
# QuasoPlugin.cmake). The Windows build's kit holds its toolchain file and
# the Wine launcher too. docs/kit.md tells of each. Only asked for by name:
# an install of everything (the release package's) leaves the kit out.
set(kit_cmake lib/cmake/QuasoKit)
set(kit_generated ${CMAKE_BINARY_DIR}/kit)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION include/host
        COMPONENT kit EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.h")
install(TARGETS quaso-devhost RUNTIME DESTINATION bin COMPONENT kit
        EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/QuasoPlugin.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuasoValidation.cmake
              ${PROJECT_SOURCE_DIR}/cmake/run_with_plugin.cmake
              ${PROJECT_SOURCE_DIR}/cmake/quaso_plugin_step.cmake
              ${PROJECT_SOURCE_DIR}/cmake/QuasoKitConfig.cmake
              ${kit_generated}/QuasoKitTargets.cmake
              ${kit_generated}/QuasoKitConfigVersion.cmake
        DESTINATION ${kit_cmake} COMPONENT kit EXCLUDE_FROM_ALL)

# Which build the kit comes from: its host runs there, and plug-ins built
# with it are for that system.
if(WIN32)
  set(kit_system Windows)
  set(kit_host quaso-devhost.exe)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/toolchain-i686-mingw.cmake
          DESTINATION ${kit_cmake} COMPONENT kit EXCLUDE_FROM_ALL)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/wine-run
          DESTINATION bin RENAME quaso-wine-run COMPONENT kit
          EXCLUDE_FROM_ALL)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/wine-relay
          DESTINATION bin RENAME quaso-wine-relay COMPONENT kit
          EXCLUDE_FROM_ALL)
else()
  set(kit_system ${CMAKE_SYSTEM_NAME})
  set(kit_host quaso-devhost)
endif()
file(CONFIGURE OUTPUT ${kit_generated}/QuasoKitTargets.cmake @ONLY CONTENT
[=[# The installed kit's host and headers, found from this file's place.
get_filename_component(_quaso_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.."
                       ABSOLUTE)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "@kit_system@")
  if("@kit_system@" STREQUAL "Windows")
    set(_quaso_how "configure with -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchain-i686-mingw.cmake")
  else()
    set(_quaso_how "configure without a toolchain file")
  endif()
  message(FATAL_ERROR "The QuasoKit in ${_quaso_prefix} builds plug-ins for "
    "@kit_system@, but this project is configured for ${CMAKE_SYSTEM_NAME}: "
    "${_quaso_how}, or use the kit installed from the other build")
endif()
if(NOT TARGET quaso::devhost)
  add_executable(quaso::devhost IMPORTED)
  set_target_properties(quaso::devhost PROPERTIES
    IMPORTED_LOCATION "${_quaso_prefix}/bin/@kit_host@")
endif()
if(NOT TARGET quaso::headers)
  add_library(quaso::headers INTERFACE IMPORTED)
  set_target_properties(quaso::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_quaso_prefix}/include")
endif()
set(QUASO_KIT_INCLUDE_DIR "${_quaso_prefix}/include")
set(QUASO_DEVHOST "${_quaso_prefix}/bin/@kit_host@")
]=])
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${kit_generated}/QuasoKitConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion
  ARCH_INDEPENDENT)

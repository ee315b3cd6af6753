# The library as a package: Glimra:: names for programs that add the
# checkout with add_subdirectory, and for installed ones the headers, the
# exported targets, GlimraConfig.cmake and glimra.pc.
#
#   Glimra::Glimra   libglimra: everything a program with a status bar needs
#
# Glimra::Widget, Glimra::Bar, Glimra::Markup and Glimra::Platform name the
# layers of old and are each the same library.

set_target_properties(glimra_library PROPERTIES EXPORT_NAME Glimra)
if(NOT TARGET Glimra::Glimra)
  add_library(Glimra::Glimra ALIAS glimra_library)
endif()
set(_glimra_names glimra_platform Platform glimra_markup Markup glimra Bar glimra_widget Widget)
set(_glimra_libraries glimra_library)
while(_glimra_names)
  list(POP_FRONT _glimra_names target name)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
    add_library(Glimra::${name} ALIAS ${target})
    list(APPEND _glimra_libraries ${target})
  endif()
endwhile()

if(NOT GLIMRA_INSTALL)
  return()
endif()

include(CMakePackageConfigHelpers)
set(GLIMRA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Glimra)

# Components, one package each (cmake/GlimraCPack.cmake): "runtime" the
# shared library, "development" what a program is built with, "tools" the
# programs.
install(TARGETS ${_glimra_libraries}
  EXPORT GlimraTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
# Headers keep the tree's layout, so <glimra/StatusBar.h> and
# "glimra/platform/Types.h" resolve against include/ as they do in the tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/glimra/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimra
  COMPONENT development
  FILES_MATCHING PATTERN "*.h"
  PATTERN "bitmaps" EXCLUDE)
install(FILES ${GLIMRA_GENERATED_INCLUDE_DIR}/glimra/glimra_export.h
  ${GLIMRA_GENERATED_INCLUDE_DIR}/glimra/Version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimra COMPONENT development)
install(EXPORT GlimraTargets NAMESPACE Glimra:: DESTINATION ${GLIMRA_CMAKE_DIR}
  COMPONENT development)

# A static library passes its private link dependencies on, so a user's
# program needs X11 when the platform layer was built with it.
if(X11_FOUND AND NOT BUILD_SHARED_LIBS)
  set(GLIMRA_WITH_X11 ON)
else()
  set(GLIMRA_WITH_X11 OFF)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/GlimraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/GlimraConfig.cmake
  INSTALL_DESTINATION ${GLIMRA_CMAKE_DIR})
# Before 1.0 a minor version may change the interface.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(_glimra_compatibility SameMinorVersion)
else()
  set(_glimra_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/GlimraConfigVersion.cmake
  COMPATIBILITY ${_glimra_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/GlimraConfig.cmake ${PROJECT_BINARY_DIR}/GlimraConfigVersion.cmake
  DESTINATION ${GLIMRA_CMAKE_DIR} COMPONENT development)

# pkg-config: the headers include Qt's, so Qt is required either way.
set(GLIMRA_PC_LIBS " -lglimra")
set(GLIMRA_PC_REQUIRES "Qt6Widgets >= ${Qt6_VERSION}, Qt6Gui, Qt6Core")
if(GLIMRA_WITH_X11)
  string(APPEND GLIMRA_PC_REQUIRES ", x11")
endif()
# The file names its prefix relative to itself, so the installed tree can be
# moved and staged installs (DESTDIR) stay right.
file(RELATIVE_PATH GLIMRA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" GLIMRA_PC_TO_PREFIX "${GLIMRA_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/glimra.pc.in ${PROJECT_BINARY_DIR}/glimra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/glimra.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT development)

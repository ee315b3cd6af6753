# The libraries as a package: Glimra:: names for programs that add the
# checkout with add_subdirectory, and for installed ones the headers, the
# exported targets, GlimraConfig.cmake and glimra.pc.
#
#   Glimra::Glimra   everything a program with a status bar needs
#   Glimra::Widget   glimra::StatusBar, the Qt widget (when it is built)
#   Glimra::Bar      TGlimraBar and its panels
#   Glimra::Markup   RenderMarkup
#   Glimra::Platform the class library the control is written against

set(_glimra_libraries glimra_platform glimra_markup)
set_target_properties(glimra_platform PROPERTIES EXPORT_NAME Platform)
set_target_properties(glimra_markup PROPERTIES EXPORT_NAME Markup)
add_library(Glimra::Platform ALIAS glimra_platform)
add_library(Glimra::Markup ALIAS glimra_markup)
set(_glimra_top glimra_markup)
if(TARGET glimra)
  list(APPEND _glimra_libraries glimra)
  set_target_properties(glimra PROPERTIES EXPORT_NAME Bar)
  add_library(Glimra::Bar ALIAS glimra)
  set(_glimra_top glimra)
endif()
if(TARGET glimra_widget)
  list(APPEND _glimra_libraries glimra_widget)
  set_target_properties(glimra_widget PROPERTIES EXPORT_NAME Widget)
  add_library(Glimra::Widget ALIAS glimra_widget)
  set(_glimra_top glimra_widget)
endif()

add_library(glimra_package INTERFACE)
target_link_libraries(glimra_package INTERFACE ${_glimra_top})
set_target_properties(glimra_package PROPERTIES EXPORT_NAME Glimra)
if(NOT TARGET Glimra::Glimra)
  add_library(Glimra::Glimra ALIAS glimra_package)
endif()

if(NOT GLIMRA_INSTALL)
  return()
endif()

include(CMakePackageConfigHelpers)
set(GLIMRA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Glimra)

install(TARGETS ${_glimra_libraries} glimra_package
  EXPORT GlimraTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Headers keep the tree's layout, so <glimra/StatusBar.h> and
# "glimra/platform/Types.h" resolve against include/ as they do in the tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/glimra/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glimra
  FILES_MATCHING PATTERN "*.h"
  PATTERN "bitmaps" EXCLUDE)
install(EXPORT GlimraTargets NAMESPACE Glimra:: DESTINATION ${GLIMRA_CMAKE_DIR})

# Static libraries pass their private link dependencies on, so a user's
# program needs X11 when the platform layer was built with it.
if(X11_FOUND)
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
  DESTINATION ${GLIMRA_CMAKE_DIR})

# pkg-config: the archives, highest layer first, as a static link needs them.
set(GLIMRA_PC_LIBS "")
set(_glimra_reversed ${_glimra_libraries})
list(REVERSE _glimra_reversed)
foreach(lib ${_glimra_reversed})
  string(APPEND GLIMRA_PC_LIBS " -l${lib}")
endforeach()
set(GLIMRA_PC_REQUIRES "Qt6Widgets >= ${Qt6_VERSION}, Qt6Gui, Qt6Core")
if(X11_FOUND)
  string(APPEND GLIMRA_PC_REQUIRES ", x11")
endif()
# The file names its prefix relative to itself, so the installed tree can be
# moved and staged installs (DESTDIR) stay right.
file(RELATIVE_PATH GLIMRA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" GLIMRA_PC_TO_PREFIX "${GLIMRA_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/glimra.pc.in ${PROJECT_BINARY_DIR}/glimra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/glimra.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

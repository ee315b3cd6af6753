# Debian packages, one per install component, made by `cpack -G DEB` in a
# build directory:
#
#   libglimra0              runtime      the shared library
#   libglimra-dev           development  headers, CMake package, glimra.pc
#   glimra-tools            tools        glimra-render and glimra-showbar
#   python3-glimra          python       the Python module
#   glimra-designer-plugin  designer     the Qt Designer plugin
#
# Their Depends come from dpkg-shlibdeps, and each needs libglimra0 of the
# same version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimra)
set(CPACK_PACKAGE_VENDOR "The Glimra developers")
set(CPACK_PACKAGE_CONTACT "The Glimra developers <glimra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Qt status bar whose panels show mini-HTML")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tools link the library of their sibling package, which dpkg-shlibdeps
# finds here and which their Depends name below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# libglimra0 says, in its shlibs file, which version a program built against
# it needs: the same, since before 1.0 a minor version may change the
# interface.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/glimra")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libglimra0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Qt status bar whose panels show mini-HTML - shared library\n glimra::StatusBar, a QStatusBar whose panels show mini-HTML, plain text,\n clocks, lock keys, progress or what the program paints.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libglimra-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The headers include Qt's.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Qt status bar whose panels show mini-HTML - development files\n The headers, the CMake package (find_package(Glimra)) and glimra.pc.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME glimra-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "Qt status bar whose panels show mini-HTML - tools\n glimra-render draws markup into a picture; glimra-showbar shows or\n pictures a form with a status bar.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-glimra)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, python3-pyqt6")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "Qt status bar whose panels show mini-HTML - Python module\n The glimra module for PyQt6: from glimra import StatusBar.")

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME glimra-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DESIGNER_DEPENDS runtime)
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION
  "Qt status bar whose panels show mini-HTML - Qt Designer plugin\n Puts glimra::StatusBar in Qt Designer's widget box, with its panels,\n link colour and openExternalLinks as properties.")

include(CPack)

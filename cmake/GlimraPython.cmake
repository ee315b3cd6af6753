# Finds what the Python module needs: sip-build and PyQt-builder, the
# interpreter that they run with (the one that has PyQt6, /usr/bin/python3 on
# Debian), its headers and PyQt6's sip bindings. GLIMRA_BUILD_PYTHON is on by
# default when all of them are there and the project is not a subdirectory of
# another or sanitized; set on, a missing piece is an error.
find_program(GLIMRA_SIP_BUILD sip-build)
find_program(GLIMRA_QMAKE NAMES qmake6 qmake HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
if(GLIMRA_SIP_BUILD AND NOT DEFINED Python3_EXECUTABLE)
  file(STRINGS ${GLIMRA_SIP_BUILD} _sip_shebang LIMIT_COUNT 1 REGEX "^#!")
  string(REGEX REPLACE "^#! *([^ ]+).*" "\\1" _sip_python "${_sip_shebang}")
  if(_sip_python AND EXISTS ${_sip_python})
    set(Python3_EXECUTABLE ${_sip_python})
  endif()
endif()

set(GLIMRA_PYQT6_BINDINGS "")
if(GLIMRA_SIP_BUILD AND GLIMRA_QMAKE)
  find_package(Python3 COMPONENTS Interpreter Development.Module)
  if(Python3_FOUND)
    execute_process(
      COMMAND ${Python3_EXECUTABLE} -c
        "import os, PyQt6, pyqtbuild; print(os.path.join(os.path.dirname(PyQt6.__file__), 'bindings'))"
      OUTPUT_VARIABLE _bindings OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _bindings_result ERROR_QUIET)
    if(_bindings_result EQUAL 0 AND EXISTS ${_bindings}/QtWidgets/QtWidgetsmod.sip)
      set(GLIMRA_PYQT6_BINDINGS ${_bindings})
    endif()
  endif()
endif()

# Sanitized code cannot load into an interpreter that was not started with
# the sanitizers' runtime, so sanitized builds leave the module out.
if(GLIMRA_PYQT6_BINDINGS AND TARGET glimra_widget AND PROJECT_IS_TOP_LEVEL
   AND NOT GLIMRA_SANITIZE AND NOT GLIMRA_BUILD_FUZZ)
  set(_python_default ON)
else()
  set(_python_default OFF)
endif()
option(GLIMRA_BUILD_PYTHON "Build the Python module glimra (sip, PyQt6)" ${_python_default})
if(GLIMRA_BUILD_PYTHON AND NOT (GLIMRA_PYQT6_BINDINGS AND TARGET glimra_widget))
  message(FATAL_ERROR "GLIMRA_BUILD_PYTHON needs sip-build, PyQt-builder, qmake6, Python's headers "
    "and PyQt6's sip bindings (Debian: sip-tools python3-pyqtbuild pyqt6-dev python3-pyqt6 python3-dev)")
endif()
# Debian's folder for modules of every Python 3, relative to the prefix.
set(GLIMRA_PYTHON_INSTALL_DIR lib/python3/dist-packages CACHE STRING
  "Where the Python module installs, relative to the prefix")
set(GLIMRA_PYTHON_BUILD_DIR ${PROJECT_BINARY_DIR}/python/site)

#!/usr/bin/env bash
# Makes the API reference of the public headers with Doxygen into
# build/apidoc/html (index.html), and build/apidoc/glimra.qch for Qt Creator
# and Qt Assistant where Qt's qhelpgenerator is installed (Debian:
# qt6-documentation-tools). A warning of Doxygen's fails the script, so
# every public declaration stays documented. Uses the configured build in
# build/ (or $1) for the generated <glimra/Version.h>.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
# qhelpgenerator is a Qt program.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
command -v doxygen >/dev/null || { echo "apidoc: doxygen is not installed (Debian: doxygen)" >&2; exit 1; }
if [ ! -f "$build/include/glimra/Version.h" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMRA_WERROR=ON >/dev/null
fi
version="$(sed -n 's/^#define GLIMRA_VERSION_STR "\(.*\)"$/\1/p' "$build/include/glimra/Version.h")"
out="$build/apidoc"
rm -rf "$out"
mkdir -p "$out"

qhp=NO qhg=""
for candidate in /usr/lib/qt6/libexec/qhelpgenerator /usr/lib/qt6/bin/qhelpgenerator \
  "$(command -v qhelpgenerator6 || true)" "$(command -v qhelpgenerator || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then qhp=YES qhg="$candidate"; break; fi
done
[ "$qhp" = YES ] || echo "apidoc: qhelpgenerator not found (Debian: qt6-documentation-tools); no .qch is made"

# The headers comment their declarations with //; the filter shows those
# comments to Doxygen as its own, so the headers need no second style.
doxygen - >"$out/doxygen.log" 2>"$out/warnings.log" <<EOF || { cat "$out/warnings.log" >&2; exit 1; }
PROJECT_NAME           = Glimra
PROJECT_NUMBER         = $version
PROJECT_BRIEF          = "A Qt status bar whose panels show mini-HTML"
OUTPUT_DIRECTORY       = $out
INPUT                  = docs/api/mainpage.md docs/api/namespace.dox glimra/StatusBar.h glimra/Translation.h $build/include/glimra/Version.h
USE_MDFILE_AS_MAINPAGE = docs/api/mainpage.md
STRIP_FROM_PATH        = glimra $build/include
FULL_PATH_NAMES        = NO
INPUT_FILTER           = "sed -E -e 's|^([[:space:]]*)//( \|\$)|\1///\2|'"
FILTER_SOURCE_FILES    = NO
JAVADOC_AUTOBRIEF      = YES
EXTRACT_ALL            = NO
EXTRACT_PRIVATE        = NO
HIDE_UNDOC_CLASSES     = YES
ENABLE_PREPROCESSING   = YES
MACRO_EXPANSION        = YES
EXPAND_ONLY_PREDEF     = YES
PREDEFINED             = GLIMRA_EXPORT= Q_OBJECT= signals=public
SEARCH_INCLUDES        = NO
QUIET                  = YES
WARNINGS               = YES
WARN_IF_UNDOCUMENTED   = YES
WARN_IF_DOC_ERROR      = YES
WARN_NO_PARAMDOC       = NO
WARN_AS_ERROR          = FAIL_ON_WARNINGS
GENERATE_HTML          = YES
GENERATE_LATEX         = NO
HAVE_DOT               = NO
GENERATE_QHP           = $qhp
QCH_FILE               = ../glimra.qch
QHP_NAMESPACE          = org.glimra.$version
QHP_VIRTUAL_FOLDER     = glimra
QHG_LOCATION           = $qhg
EOF
if [ -s "$out/warnings.log" ]; then
  cat "$out/warnings.log" >&2
  echo "apidoc: Doxygen warned; document what it names" >&2
  exit 1
fi
[ -f "$out/html/index.html" ] || { echo "apidoc: no index.html was made" >&2; exit 1; }
if [ "$qhp" = YES ]; then
  [ -s "$out/glimra.qch" ] || { echo "apidoc: qhelpgenerator made no glimra.qch" >&2; exit 1; }
  echo "apidoc: $out/html/index.html and $out/glimra.qch"
else
  echo "apidoc: $out/html/index.html"
fi

#!/usr/bin/env bash
# Uses the project as a program outside it would, from the release build in
# build/ (or $1): installs it into a temporary prefix, builds and runs the
# example of examples/ against the installed package (find_package, no C++
# standard set; for a shared build it checks that the example needs and loads
# the installed libglimra.so.0), builds a small program with nothing but
# pkg-config, then builds the example with the checkout as a subdirectory of
# another project (a static library there), where none of the project's
# tests, benchmarks, tools or demonstration may be defined. Any failure fails
# the script.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build}"
jobs="$(nproc)"
work="$(mktemp -d "${TMPDIR:-/tmp}/glimra-example.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

fail() { echo "example-test: $*" >&2; exit 1; }

# The example's one program in a build directory's top folder.
run_example() {
  local dir="$1" programs
  mapfile -t programs < <(find "$dir" -maxdepth 1 -type f -executable)
  [ ${#programs[@]} -eq 1 ] || fail "expected one program in $dir, found ${#programs[@]}"
  "${programs[0]}" --self-test || fail "${programs[0]} --self-test failed"
}

# The one program of a directory that links libglimra.so.0 of the prefix
# given: named in its NEEDED entries and the one the loader finds.
uses_shared_library() {
  local program="$1" libdir="$2"
  readelf -d "$program" | grep -q 'NEEDED.*\[libglimra\.so\.0\]' ||
    fail "$program does not need libglimra.so.0"
  local loaded
  loaded="$(ldd "$program" | awk '$1 == "libglimra.so.0" { print $3 }')"
  [ "$(realpath "$loaded")" = "$(realpath "$libdir/libglimra.so.0")" ] ||
    fail "$program loads libglimra.so.0 from '$loaded', not from $libdir"
}

shared=0
grep -q '^BUILD_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt" && shared=1

echo "example-test: installing $build into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir="$work/prefix/lib"
if [ "$shared" = 1 ]; then
  [ "$(readlink "$libdir/libglimra.so")" = libglimra.so.0 ] || fail "libglimra.so does not link libglimra.so.0"
  [ -f "$libdir/libglimra.so.0" ] || fail "libglimra.so.0 is not installed"
  readelf -d "$libdir/libglimra.so.0" | grep -q 'SONAME.*\[libglimra\.so\.0\]' ||
    fail "libglimra.so.0 does not carry the SONAME libglimra.so.0"
  [ ! -e "$libdir/libglimra.a" ] || fail "a shared build installed a static library too"
fi

echo "example-test: the example against the installed package"
cmake -S examples -B "$work/installed" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/installed" --parallel "$jobs" >/dev/null
run_example "$work/installed"
if [ "$shared" = 1 ]; then
  uses_shared_library "$work/installed/glimra-example" "$libdir"
fi

echo "example-test: the example made from a Designer form, against the installed package"
cmake -S examples/designer -B "$work/designer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/designer" --parallel "$jobs" >/dev/null
run_example "$work/designer"
if grep -q '^GLIMRA_BUILD_DESIGNER:BOOL=ON' "$build/CMakeCache.txt"; then
  plugin_dir="$(sed -n 's/^GLIMRA_DESIGNER_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")"
  plugin="$work/prefix/$plugin_dir/libglimradesigner.so"
  [ -f "$plugin" ] || fail "the Designer plugin is not installed in $work/prefix/$plugin_dir"
  [ "$shared" = 1 ] && uses_shared_library "$plugin" "$libdir"
fi
if grep -q '^GLIMRA_BUILD_PYTHON:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "example-test: the Python example with the installed module"
  PYTHONPATH="$work/prefix/lib/python3/dist-packages" "${GLIMRA_PYTHON:-/usr/bin/python3}" \
    examples/python/example.py --self-test || fail "the Python example failed with the installed module"
fi

echo "example-test: a program built with pkg-config"
pc_flags="$(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs glimra)"
# shellcheck disable=SC2086 # the flags are words
c++ -o "$work/pkgconfig-program" tests/package/PkgConfigProgram.cpp $pc_flags
LD_LIBRARY_PATH="$libdir" "$work/pkgconfig-program" || fail "the pkg-config program failed"
if [ "$shared" = 1 ]; then
  LD_LIBRARY_PATH="$libdir" uses_shared_library "$work/pkgconfig-program" "$libdir"
fi

echo "example-test: the example with the checkout as a subdirectory"
# Unoptimised: this build only shows that the libraries and the example
# build in another project, and the release build already checked them.
cmake -S tests/package/subdirectory -B "$work/subdirectory" -G Ninja \
  -DGLIMRA_SOURCE_DIR="$root" >/dev/null
if grep -E '^(GTest|benchmark)_DIR:' "$work/subdirectory/CMakeCache.txt"; then
  fail "the project looked for its test or benchmark libraries as a subdirectory"
fi
targets="$(cmake --build "$work/subdirectory" --target help)"
own='^(quorbel|quorbel_form|glimra-render|glimra-showbar|glimra-bench|glimra_test_support|fuzz_[a-z_]+|[a-z]+_[A-Za-z0-9]+_test|test):'
if grep -E "$own" <<<"$targets"; then
  fail "the project defined the targets above as a subdirectory"
fi
cmake --build "$work/subdirectory" --parallel "$jobs" >/dev/null
run_example "$work/subdirectory/example"
echo "example-test: passed"

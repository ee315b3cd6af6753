#!/usr/bin/env bash
# Makes the Debian packages of the release build in build/ (or $1) with
# `cpack -G DEB`, without building anything again, and checks them as a
# fresh machine would use them: each package the build's components make,
# what each holds (dpkg-deb -c) and its Depends (dpkg-shlibdeps' and the
# same-version libglimra0), then extracts them all into a throwaway root
# (dpkg-deb -x), builds the example against what they hold and runs it and
# the tools with the library of that root. Any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
work="$(mktemp -d "${TMPDIR:-/tmp}/glimra-packages.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

fail() { echo "package-test: $*" >&2; exit 1; }

grep -q '^BUILD_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt" ||
  fail "$build is not a shared build (BUILD_SHARED_LIBS=ON); its packages would hold no libglimra0"
echo "package-test: cpack -G DEB from $build"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/debs" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
arch="$(dpkg --print-architecture)"
components="$(sed -n 's/^set(CPACK_COMPONENTS_ALL "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"

declare -A package_of=(
  [runtime]=libglimra0 [development]=libglimra-dev [tools]=glimra-tools
  [python]=python3-glimra [designer]=glimra-designer-plugin)
packages=()
for component in ${components//;/ }; do
  [ -n "${package_of[$component]:-}" ] || fail "the install component '$component' has no package"
  packages+=("${package_of[$component]}")
done
for required in libglimra0 libglimra-dev glimra-tools; do
  [[ " ${packages[*]} " == *" $required "* ]] || fail "no component makes $required"
done
deb() { echo "$work/debs/${1}_${version}_${arch}.deb"; }
for p in "${packages[@]}"; do
  [ -f "$(deb "$p")" ] || fail "cpack made no $(basename "$(deb "$p")")"
done
extra="$(find "$work/debs" -maxdepth 1 -name '*.deb' | wc -l)"
[ "$extra" -eq ${#packages[@]} ] || fail "cpack made $extra packages, not the ${#packages[@]} expected"

# What a package holds, one path a line without the leading "./".
contents() { dpkg-deb -c "$(deb "$1")" | awk '{ print $6 }' | sed 's|^\./||'; }
holds() {
  local p="$1"; shift
  for pattern in "$@"; do
    contents "$p" | grep -Eq "^${pattern}\$" || fail "$p does not hold $pattern"
  done
}
holds_none() {
  local p="$1"; shift
  for pattern in "$@"; do
    if contents "$p" | grep -Eq "^${pattern}\$"; then fail "$p holds $pattern"; fi
  done
}
depends() { dpkg-deb -f "$(deb "$1")" Depends; }
needs() {
  local p="$1"; shift
  for dependency in "$@"; do
    [[ ", $(depends "$p"), " == *", $dependency"[,\ ]* ]] || fail "$p does not depend on $dependency: $(depends "$p")"
  done
}

echo "package-test: contents and dependencies"
holds libglimra0 "usr/lib/libglimra\\.so\\.0\\.[0-9]+\\.[0-9]+" "usr/lib/libglimra\\.so\\.0"
holds_none libglimra0 "usr/lib/libglimra\\.so" "usr/include/.*" "usr/bin/.*"
holds libglimra-dev "usr/lib/libglimra\\.so" "usr/include/glimra/StatusBar\\.h" \
  "usr/include/glimra/Version\\.h" "usr/include/glimra/glimra_export\\.h" \
  "usr/lib/cmake/Glimra/GlimraConfig\\.cmake" "usr/lib/cmake/Glimra/GlimraTargets\\.cmake" \
  "usr/lib/pkgconfig/glimra\\.pc"
holds_none libglimra-dev "usr/lib/libglimra\\.so\\.0.*" "usr/lib/libglimra\\.a"
holds glimra-tools "usr/bin/glimra-render" "usr/bin/glimra-showbar"
needs libglimra0 libqt6widgets6 libstdc++6
needs libglimra-dev "libglimra0 (= $version)" qt6-base-dev
needs glimra-tools "libglimra0 (= $version)" libqt6widgets6
if [[ " ${packages[*]} " == *" python3-glimra "* ]]; then
  holds python3-glimra "usr/lib/python3.*/glimra.*\\.so"
  needs python3-glimra "libglimra0 (= $version)" python3-pyqt6
fi
if [[ " ${packages[*]} " == *" glimra-designer-plugin "* ]]; then
  holds glimra-designer-plugin "usr/.*/designer/.*\\.so"
  needs glimra-designer-plugin "libglimra0 (= $version)"
fi
dpkg-deb --ctrl-tarfile "$(deb libglimra0)" | tar -xO ./shlibs | grep -q "^libglimra 0 libglimra0" ||
  fail "libglimra0 has no shlibs file for the programs built against it"

echo "package-test: the example against the packages' files"
root="$work/root"
for p in "${packages[@]}"; do dpkg-deb -x "$(deb "$p")" "$root"; done
cmake -S examples -B "$work/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/example" --parallel "$(nproc)" >/dev/null
program="$work/example/glimra-example"
readelf -d "$program" | grep -q 'NEEDED.*\[libglimra\.so\.0\]' || fail "the example does not need libglimra.so.0"
loaded="$(ldd "$program" | awk '$1 == "libglimra.so.0" { print $3 }')"
[ "$(realpath "$loaded")" = "$(realpath "$root/usr/lib/libglimra.so.0")" ] ||
  fail "the example loads libglimra.so.0 from '$loaded', not from the packages"
"$program" --self-test || fail "the example built against the packages failed"

echo "package-test: the Designer form example against the packages' files"
cmake -S examples/designer -B "$work/designer-example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/designer-example" --parallel "$(nproc)" >/dev/null
"$work/designer-example/glimra-designer-example" --self-test ||
  fail "the Designer form example built against the packages failed"

if [[ " ${packages[*]} " == *" glimra-designer-plugin "* ]]; then
  echo "package-test: a form loaded through the plugin of glimra-designer-plugin"
  plugin="$(find "$root" -path '*/designer/*.so' | head -n 1)"
  [ -x "$build/tests/designer_UiLoader_test" ] || fail "$build has no designer_UiLoader_test"
  GLIMRA_DESIGNER_PLUGIN_DIR="$(dirname "$plugin")" GLIMRA_DESIGNER_PLUGIN_FILE="$plugin" \
    "$build/tests/designer_UiLoader_test" >"$work/uiloader.log" 2>&1 ||
    { cat "$work/uiloader.log"; fail "the packaged plugin did not load the form"; }
fi

if [[ " ${packages[*]} " == *" python3-glimra "* ]]; then
  echo "package-test: the Python example with the module of python3-glimra"
  module="$(find "$root" -path '*/python3*' -name 'glimra*.so' | head -n 1)"
  PYTHONPATH="$(dirname "$module")" LD_LIBRARY_PATH="$root/usr/lib" \
    /usr/bin/python3 examples/python/example.py --self-test ||
    fail "the Python example with the packaged module failed"
fi

echo "package-test: the tools of glimra-tools"
"$root/usr/bin/glimra-render" --output "$work/render.png" "<b>packaged</b>" ||
  fail "glimra-render of the package failed"
[ -s "$work/render.png" ] || fail "glimra-render of the package wrote no picture"
loaded="$(ldd "$root/usr/bin/glimra-showbar" | awk '$1 == "libglimra.so.0" { print $3 }')"
[ "$(realpath "$loaded")" = "$(realpath "$root/usr/lib/libglimra.so.0")" ] ||
  fail "glimra-showbar loads libglimra.so.0 from '$loaded', not from beside it"
echo "package-test: passed (${packages[*]})"

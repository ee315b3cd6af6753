#!/usr/bin/env bash
# Sets up, builds and runs the main job: the demonstration program quorbel.
# With a display it opens quorbel's window; without one it runs quorbel off
# the screen and writes a PNG of its window. The samples of the markup
# renderer and of a status bar form are always written as pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
out="${GLIMRA_OUT:-$PWD/out}"
mkdir -p "$out"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

offscreen() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$@"; }
offscreen ./build/tools/glimra-render --size 400x60 --file samples/welcome.txt -o "$out/welcome.png"
echo "Wrote $out/welcome.png"
offscreen ./build/tools/glimra-showbar samples/bar.dfm -o "$out/showbar.png"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/demo/quorbel --screenshot "$out/quorbel.png"
  echo "No display: quorbel ran off the screen; its window is pictured in $out/quorbel.png"
else
  ./build/demo/quorbel
fi

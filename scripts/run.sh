#!/usr/bin/env bash
# Sets up, builds and runs the main job. Without a display it renders
# headless and writes a PNG of what would be on screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
out="${GLIMRA_OUT:-$PWD/out}"
mkdir -p "$out"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
./build/tools/glimra-render --size 400x60 --file samples/welcome.txt -o "$out/welcome.png"
echo "Wrote $out/welcome.png"
./build/tools/glimra-showbar samples/bar.dfm -o "$out/showbar.png"

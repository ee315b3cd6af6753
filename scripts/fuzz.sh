#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 60) from the seeds in the repository. Crashes are written to fuzz-out/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMRA_BUILD_FUZZ=ON -DGLIMRA_BUILD_TESTS=OFF -DGLIMRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p fuzz-out
run() {
  local target=$1; shift
  local corpus="fuzz-out/corpus-$target"
  mkdir -p "$corpus"
  cp "$@" "$corpus/"
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 \
    -artifact_prefix="fuzz-out/$target-" "$corpus"
}
run render_markup samples/welcome.txt
run bitmap_file glimra/platform/bitmaps/*.bmp
run form_description samples/bar.dfm demo/uquorbel.dfm

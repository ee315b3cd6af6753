#!/usr/bin/env bash
# Sets up, builds and runs every test, headless: once as released (the
# shared library, whose exports a test checks), then the example program
# built against the installed package and as a subdirectory
# (scripts/example-test.sh), the Debian packages made from that build,
# checked and used from a throwaway root (scripts/package-test.sh), the API
# reference with no warning (scripts/apidoc.sh), once more with the address
# and undefined-behaviour sanitizers (leaks included) on the static library,
# and last every fuzz target for a short while (scripts/fuzz.sh,
# GLIMRA_FUZZ_SECONDS each, 20 unless set; skipped with a message only where
# Debian does not offer clang). GLIMRA_QUICK=1 skips the sanitizer run and the
# fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 120
bash scripts/example-test.sh build
bash scripts/package-test.sh build
bash scripts/apidoc.sh build

if [ "${GLIMRA_QUICK:-0}" != 1 ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMRA_WERROR=ON \
    -DGLIMRA_SANITIZE=ON -DGLIMRA_BUILD_BENCH=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build build-sanitize --parallel "$(nproc)"
  ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" --timeout 300
  bash scripts/fuzz.sh "${GLIMRA_FUZZ_SECONDS:-20}"
fi

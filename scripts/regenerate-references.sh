#!/usr/bin/env bash
# Rewrites the reference pictures under tests/reference from the current
# build. Run only on purpose, then look at every changed picture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen GLIMRA_REGENERATE=1
ctest --test-dir build --output-on-failure --parallel "$(nproc)" || true
git status --short tests/reference

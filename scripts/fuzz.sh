#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each for SECONDS (default 60), starting from the
# seeds in fuzz/corpus/<target>/. A crash, a sanitizer report or a leak fails
# the script; the input that caused it is written to fuzz-out/. Only the fuzz
# targets and the libraries they link are built. Without a clang that can
# link libFuzzer it fails, unless Debian does not offer clang and its
# libFuzzer runtime here: then it says that the step is skipped and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/packages.sh
source scripts/packages.sh
seconds="${1:-60}"

probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  > "$probe/probe.cpp"
if ! command -v clang++ >/dev/null ||
  ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  if reason="$(fuzz_skip_allowed)"; then
    echo "fuzz: skipped: clang with libFuzzer is not installed and cannot be: $reason"
    exit 0
  fi
  echo "fuzz: clang with libFuzzer does not work, yet Debian offers ${fuzz_packages[*]};" \
    "install them (bash scripts/setup.sh)" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGLIMRA_BUILD_FUZZ=ON -DGLIMRA_BUILD_TESTS=OFF -DGLIMRA_BUILD_BENCH=OFF -DGLIMRA_BUILD_TOOLS=OFF \
  -DGLIMRA_BUILD_DEMO=OFF -DGLIMRA_INSTALL=OFF >/dev/null
cmake --build build-fuzz --target fuzz-targets --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p fuzz-out

# New inputs go to a working corpus outside the repository, which keeps only
# the small seeds. NAME names the seeds, the log and the inputs left behind;
# the options after TARGET override the defaults.
run() {
  local name=$1 target=$2; shift 2
  local corpus="fuzz-out/corpus-$name"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$name"/* "$corpus/"
  echo "fuzz: $name for ${seconds}s"
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="fuzz-out/$name-" "$@" "$corpus" \
    2> "fuzz-out/$name.log" || {
    tail -n 60 "fuzz-out/$name.log"
    echo "fuzz: $name failed; see fuzz-out/$name.log and the input fuzz-out/$name-*"
    exit 1
  }
  grep -E '^stat::number_of_executed_units' "fuzz-out/$name.log" || true
}
run render_markup render_markup -dict=fuzz/markup.dict
# Markup of up to 64 KiB, repeated to up to 1 MiB, held to linear bounds of
# time and memory; one input takes seconds, hence the longer timeout.
GLIMRA_FUZZ_LONG=1 run render_markup_long render_markup -dict=fuzz/markup.dict \
  -max_len=65536 -timeout=90
run bitmap_file bitmap_file
run form_description form_description
run glimra_bar glimra_bar -dict=fuzz/markup.dict

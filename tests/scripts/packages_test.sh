#!/usr/bin/env bash
# The package questions of scripts/packages.sh, and the fuzz step's choice
# between running, failing and skipping, against stand-ins for apt-cache,
# dpkg-query and clang++ that answer as Debian's tools do.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/glimra-packages.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# apt-cache policy: "offered-*" packages have a candidate and, like the real
# tool, a long version table after it, so that a reader that stops early
# makes the writer die of SIGPIPE; "gone-*" have "(none)"; anything else is
# unknown and prints nothing.
mkdir -p "$work/bin"
cat > "$work/bin/apt-cache" <<'TOOL'
#!/usr/bin/env bash
[ "$1" = policy ] || exit 100
case "$2" in
  offered-*|clang|libclang-rt-14-dev)
    [ -e "$FAKE_GONE/$2" ] && { printf '%s:\n  Installed: (none)\n  Candidate: (none)\n' "$2"; exit 0; }
    printf '%s:\n  Installed: (none)\n  Candidate: 1:14.0-55\n  Version table:\n' "$2"
    for i in $(seq 1 20000); do echo "     1:14.0-$i 500"; done ;;
  gone-*) printf '%s:\n  Installed: (none)\n  Candidate: (none)\n  Version table:\n' "$2" ;;
esac
TOOL
cat > "$work/bin/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
case "${@: -1}" in
  here-*) printf 'install ok installed' ;;
  half-*) printf 'deinstall ok config-files' ;;
  *) echo "dpkg-query: no packages found matching ${@: -1}" >&2; exit 1 ;;
esac
TOOL
cat > "$work/bin/clang++" <<'TOOL'
#!/usr/bin/env bash
echo "cannot find the libFuzzer runtime" >&2
exit 1
TOOL
chmod +x "$work/bin/"*
export FAKE_GONE="$work/gone"
mkdir -p "$FAKE_GONE"

(
  set -o pipefail
  PATH="$work/bin:$PATH"
  # shellcheck source=scripts/packages.sh
  source "$root/scripts/packages.sh"
  for round in 1 2 3; do
    package_offered offered-clang || fail "round $round: a package with a candidate is not offered"
  done
  ! package_offered gone-clang || fail "a package whose candidate is (none) is offered"
  ! package_offered unknown-clang || fail "a package apt-cache does not know is offered"
  package_installed here-clang || fail "an installed package is not installed"
  ! package_installed half-clang || fail "a removed package is installed"
  ! package_installed unknown-clang || fail "an unknown package is installed"

  ! fuzz_skip_allowed >/dev/null || fail "the fuzz step may be skipped where Debian offers clang"
  touch "$FAKE_GONE/libclang-rt-14-dev"
  reason="$(fuzz_skip_allowed)" || fail "the fuzz step may not be skipped without libclang-rt-14-dev"
  [[ "$reason" == *libclang-rt-14-dev* ]] || fail "the reason to skip does not name the package: $reason"
  rm "$FAKE_GONE/libclang-rt-14-dev"
  PATH="$work/empty" fuzz_skip_allowed >/dev/null ||
    fail "the fuzz step may not be skipped without apt-cache"
) || fail "the package questions stopped"

# The fuzz step with a clang that cannot link libFuzzer: it fails where
# Debian offers the packages and is skipped where it does not.
if out="$(PATH="$work/bin:$PATH" bash "$root/scripts/fuzz.sh" 1 2>&1)"; then
  fail "fuzz.sh succeeded without libFuzzer where Debian offers it: $out"
elif [[ "$out" != *"Debian offers clang libclang-rt-14-dev"* ]]; then
  fail "fuzz.sh failed without saying why: $out"
fi
touch "$FAKE_GONE/clang"
if ! out="$(PATH="$work/bin:$PATH" bash "$root/scripts/fuzz.sh" 1 2>&1)"; then
  fail "fuzz.sh failed where Debian does not offer clang: $out"
elif [[ "$out" != "fuzz: skipped: "*"Debian does not offer clang here" ]]; then
  fail "fuzz.sh did not say why it skipped: $out"
fi

[ "$failures" -eq 0 ] || exit 1
echo "packages: all passed"

# Questions about Debian's packages, sourced by scripts/setup.sh and
# scripts/fuzz.sh. Each command's whole output is read before it is matched:
# a reader that stops at the first match (grep -q) would make the writer die
# of SIGPIPE, which under pipefail fails the test whatever it found.

# The packages the fuzz step needs: clang and its libFuzzer runtime.
fuzz_packages=(clang libclang-rt-14-dev)

# Whether package $1 is installed.
package_installed() {
  local status
  status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" || return 1
  [ "$status" = "install ok installed" ]
}

# Whether Debian offers package $1 here: apt-cache names a candidate version
# for it, not "(none)". A package apt-cache has never heard of prints nothing.
package_offered() {
  local policy
  policy="$(apt-cache policy "$1" 2>/dev/null)" || return 1
  [[ "$policy" =~ Candidate:\ [^\(] ]]
}

# Whether the fuzz step may be skipped: only where it could not have been set
# up, on a system without Debian's package tools or where Debian does not
# offer one of the fuzz packages. Prints the reason when it may.
fuzz_skip_allowed() {
  if ! command -v apt-cache >/dev/null; then
    echo "apt-cache is not there to install ${fuzz_packages[*]}"
    return 0
  fi
  local p
  for p in "${fuzz_packages[@]}"; do
    if ! package_offered "$p"; then
      echo "Debian does not offer $p here"
      return 0
    fi
  done
  return 1
}

#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only
# when something is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-noto-color-emoji
  adwaita-icon-theme hicolor-icon-theme shared-mime-info
  libglib2.0-dev
)

# The fuzz step of the test command needs clang and its libFuzzer runtime;
# where they cannot be installed the step is skipped, so they are optional.
optional=(clang libclang-rt-14-dev)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
installable=()
for p in "${missing_optional[@]}"; do
  if apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [^(]'; then
    installable+=("$p")
  else
    echo "Not installable here: $p (the fuzz step of the test command will be skipped)"
  fi
done
if [ ${#installable[@]} -gt 0 ]; then
  echo "Installing: ${installable[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${installable[@]}" || echo "Could not install ${installable[*]}; the fuzz step will be skipped"
fi

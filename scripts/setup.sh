#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only
# when something is missing. Safe to run again.
set -euo pipefail
# shellcheck source=scripts/packages.sh
source "$(dirname "$0")/packages.sh"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-noto-color-emoji
  adwaita-icon-theme hicolor-icon-theme shared-mime-info
  libglib2.0-dev
  qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev
  python3-dev python3-pyqt6 pyqt6-dev python3-pyqtbuild sip-tools python3-pytest
  qt6-l10n-tools
  doxygen qt6-documentation-tools
  dpkg-dev file
)

# The fuzz step of the test command needs clang and its libFuzzer runtime.
# They are optional only where Debian does not offer them: there the step is
# skipped; where it does, failing to install them fails this script.
optional=("${fuzz_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  package_installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  package_installed "$p" || missing_optional+=("$p")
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
  if package_offered "$p"; then
    installable+=("$p")
  else
    echo "Debian does not offer $p here (the fuzz step of the test command will be skipped)"
  fi
done
if [ ${#installable[@]} -gt 0 ]; then
  echo "Installing: ${installable[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${installable[@]}" || {
    echo "Could not install ${installable[*]}, which Debian offers here; the fuzz step needs them" >&2
    exit 1
  }
fi

#!/usr/bin/env bash
# Installs the Debian 12 packages Corvella needs to build, run and test.
# Installs only what is missing; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libjpeg-dev libpng-dev libfreetype-dev libfontconfig-dev
  libsdl2-dev libxext-dev libx11-dev libdw-dev libgif-dev
  fonts-liberation2 fontconfig
  xvfb xdotool x11-apps imagemagick chromium twm
  python3 python3-aiosmtpd dnsmasq iproute2
  libxi-dev x11-utils
  lintian appstream desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

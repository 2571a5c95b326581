#!/usr/bin/env bash
# Installs the Debian 12 packages Mazurelle needs to build, run and be tested, when missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libx11-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libsdl2-mixer-dev espeak-ng sox
  libfltk1.3-dev fluid libcups2-dev libcairo2-dev librsvg2-dev
  libgtest-dev libbenchmark-dev libopencv-imgproc-dev libxdamage-dev clang clang-format libclang-rt-14-dev
  xvfb openbox xdotool imagemagick x11-utils
  exfat-fuse exfatprogs fuse3 # tests only: a USB stick's file system through FUSE, on a loop device
  cups cups-client cups-filters poppler-utils desktop-file-utils appstream groff-base
  dpkg-dev lintian file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

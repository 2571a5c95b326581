#!/usr/bin/env bash
# deps.sh [build|package|test]: installs the Debian 12 packages Mazurelle needs, when missing.
#   build   (the default) what building the program and its pictures and sounds, and running
#           it, need: scripts/run.sh
#   package the same, and what making the Debian package needs: scripts/package.sh
#   test    all of the above, and every tool the tests use: scripts/test.sh
# Each list adds to the one before it; a test-only tool goes in `test`, never in `build`, so a
# machine that only builds and runs the program stays small.
set -euo pipefail
need=${1:-build}

build=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev libfontconfig-dev
  libfltk1.3-dev libcups2-dev libcairo2-dev librsvg2-dev zlib1g-dev
  # FLTK's CMake files name its form designer and stop when it is missing.
  fluid
  # The screen text (Arial's metric twin), the dialogs' sans-serif font, and the one the
  # tooltip pictures' SVG sources name.
  fonts-liberation fonts-dejavu-core
  # The spoken names of the sounds.
  espeak-ng
)
package=(
  dpkg-dev file # (dpkg-dev also comes with build-essential)
)
test=(
  # Unit tests, benchmarks, the fuzz targets' compiler and the format check.
  libgtest-dev libbenchmark-dev libopencv-imgproc-dev libxdamage-dev clang clang-format
  libclang-rt-14-dev
  # The end-to-end tests: a private X server and window manager (and a Wayland compositor
  # nested in it), driven and looked at.
  xvfb openbox xdotool imagemagick x11-utils weston xwayland
  # Printing to a local print server, the installed files' validators, the package's checks.
  cups cups-client cups-filters poppler-utils desktop-file-utils appstream groff-base
  lintian devscripts
  # The sounds' measures.
  sox
  # A USB stick's file system through FUSE (exFAT, as Windows formats them) on a loop device.
  exfat-fuse exfatprogs fuse3
)

case $need in
  build) packages=("${build[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  test) packages=("${build[@]}" "${package[@]}" "${test[@]}") ;;
  *)
    echo "usage: deps.sh [build|package|test]" >&2
    exit 2
    ;;
esac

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

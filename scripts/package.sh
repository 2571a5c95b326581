#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds the program and its resource tree
# in a build folder (build/ unless one is given) with Debian's flags, and makes
# mazurelle_<version>_amd64.deb there. Every time in the archive is the last commit's, so the
# same commit gives the same package, in whatever folder and at whatever time it is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
build=${1:-build}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMZ_DEBIAN_FLAGS=ON \
  -DMZ_TESTS=OFF -DMZ_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mazurelle dist_compressed resources
rm -f "$build"/mazurelle_*_amd64.deb # an older version's
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/mazurelle_*_amd64.deb

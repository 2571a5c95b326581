#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds the program and its resource tree
# in a build folder (build/ unless one is given) and makes mazurelle_<version>_amd64.deb there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target mazurelle dist_compressed resources
(cd "$build" && cpack -G DEB)
ls "$build"/mazurelle_*_amd64.deb

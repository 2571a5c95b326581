#!/usr/bin/env bash
# Installs what building and running need, when missing, builds Mazurelle and starts it. The
# tests and their tools are left out (scripts/test.sh brings them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMZ_TESTS=OFF -DMZ_BENCH=OFF >/dev/null
cmake --build build
exec ./build/mazurelle "$@"

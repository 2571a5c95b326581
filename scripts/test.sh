#!/usr/bin/env bash
# Installs what is missing, builds Mazurelle and runs every test: the unit and screen tests,
# the end-to-end tests of the real program under Xvfb, then the unit and screen tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# Every C++ file in the project's own format (.clang-format), checked before anything is built.
find app bench document fuzz platform tests tools ui -name '*.cpp' -o -name '*.h' |
  xargs clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 900)

# The sanitizer build reuses the resource tree built above.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMZ_SANITIZE=ON -DMZ_ART=OFF \
  -DMZ_BENCH=OFF -DMZ_E2E=OFF -DMZ_RESOURCE_DIR="$PWD/build/res" >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

#!/usr/bin/env bash
# Installs what is missing, builds Mazurelle and runs every test: the unit and screen tests,
# the end-to-end tests of the real program under Xvfb, the test programs shuffled in one
# process, a build of the fuzz targets, the unit and screen tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the package built twice and compared.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)

# Every C++ file in the project's own format (.clang-format), checked before anything is built.
find app bench document fuzz platform tests tools ui -name '*.cpp' -o -name '*.h' |
  xargs clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMZ_TESTS=ON -DMZ_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 900)

# ctest gives every test a process of its own; each test program must also pass with all its
# tests shuffled in one process, so that no test leans on another's leftovers (the long random
# session already ran above).
for program in mz_platform_tests mz_document_tests mz_ui_tests mz_tools_tests; do
  echo "$program, shuffled in one process:"
  "build/tests/$program" --gtest_shuffle --gtest_random_seed=2 --gtest_filter='-*ALongRandom*' \
    --gtest_brief=1
done

# The fuzz targets are built, not run, so that they cannot rot: clang, in a folder of their own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMZ_FUZZ=ON -DMZ_ART=OFF -DMZ_TESTS=OFF \
  -DMZ_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target mz_fuzz_read_drawing mz_fuzz_settings \
  mz_fuzz_picture_library

# The sanitizer build reuses the resource tree built above.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMZ_SANITIZE=ON -DMZ_ART=OFF \
  -DMZ_BENCH=OFF -DMZ_E2E=OFF -DMZ_RESOURCE_DIR="$PWD/build/res" >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

# The package of the last commit built twice, in two folders, gives the same bytes.
bash scripts/reproducible.sh

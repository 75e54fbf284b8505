#!/usr/bin/env bash
# The whole check: installs what is needed, builds and runs every test twice
# (a plain build with g++, then an ASan+UBSan build with clang that also
# builds the fuzzers), runs clang-tidy, then gives each fuzzer a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"
# Every source folder: about eight minutes on two cores.
TIDY_JOBS="$jobs" scripts/tidy.sh build/release

CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DWLAN_SANITIZE=ON -DWLAN_FUZZ=ON -DWLAN_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

scripts/fuzz.sh build/sanitize "$fuzz_seconds"
echo "all tests passed"

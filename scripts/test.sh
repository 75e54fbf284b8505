#!/usr/bin/env bash
# The project's checks. Installs what they need first (nothing when it is all
# there).
#
#   scripts/test.sh         the everyday check: a plain unoptimised build
#                           (build/check) without the benchmarks, every test,
#                           clang-format and clang-tidy over the C++ files
#                           changed since main last landed (all of them when
#                           that cannot be told), and a short run on a real
#                           kernel's Wi-Fi stack where the machine can start
#                           one.
#   scripts/test.sh --full  the whole check, as CI runs it: the everyday check
#                           with clang-format and clang-tidy over every source
#                           and the whole real-kernel matrix, then an
#                           ASan+UBSan build with clang that also builds the
#                           fuzzers and the benchmarks, every test again under
#                           it, and a short fuzzing run of each target. Both
#                           share build/check, so --full after the everyday
#                           check compiles only the sanitizer build. The
#                           real-kernel matrix mostly waits on its emulated
#                           machine, so it runs beside clang-tidy and the
#                           sanitizer build rather than before them.
set -euo pipefail
cd "$(dirname "$0")/.."
full=0
case "${1:-}" in
  "") ;;
  --full) full=1 ;;
  *)
    echo "usage: scripts/test.sh [--full]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-20}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
started=$SECONDS
stage() { echo "== $1 ($((SECONDS - started)) s)"; }

stage "plain build"
# Unoptimised and without debug information: it compiles in about half the
# time of an optimised build, and the tests run as fast either way.
build=build/check
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG= \
  -DCMAKE_C_FLAGS_DEBUG= -DWLAN_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j "$jobs"
stage "tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

stage "clang-format"
if ((full)); then
  mapfile -t changed < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t changed < <(scripts/changed-files.sh)
fi
existing=()
for file in "${changed[@]}"; do [ -f "$file" ] && existing+=("$file"); done
if ((${#existing[@]})); then
  clang-format --dry-run -Werror "${existing[@]}"
fi
echo "clang-format: ${#existing[@]} files clean"

# Its own output goes to a log, shown whole when it ends.
real_kernel_log=$build/real-kernel.log
real_kernel_pid=""
if ((full)) && [ -x scripts/test-real-kernel.sh ]; then
  stage "real kernel, whole matrix, beside what follows (log: $real_kernel_log)"
  # A session of its own, so a failure here stops its VM with it.
  WLAN_BUILD="$build" setsid scripts/test-real-kernel.sh full >"$real_kernel_log" 2>&1 &
  real_kernel_pid=$!
  trap '[ -z "$real_kernel_pid" ] || kill -TERM -- "-$real_kernel_pid" 2>/dev/null || true' EXIT
fi

stage "clang-tidy"
if ((full)); then
  # Every source folder: about eight minutes on two cores.
  TIDY_JOBS="$jobs" scripts/tidy.sh "$build"
else
  sources=()
  for file in "${existing[@]}"; do
    case "$file" in
      tests/* | bench/* | fuzz/*) ;;
      *.cpp) sources+=("$file") ;;
    esac
  done
  TIDY_JOBS="$jobs" scripts/tidy.sh "$build" --files "${sources[@]}"
fi

if ((!full)) && [ -x scripts/test-real-kernel.sh ]; then
  stage "real kernel"
  WLAN_BUILD="$build" scripts/test-real-kernel.sh smoke
fi

if ((full)); then
  stage "sanitizer build"
  CC=clang CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DWLAN_SANITIZE=ON -DWLAN_FUZZ=ON -DWLAN_BENCH=ON "${launcher[@]}"
  cmake --build build/sanitize -j "$jobs"
  stage "tests under the sanitizers"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
  stage "fuzzing"
  FUZZ_JOBS="$jobs" scripts/fuzz.sh build/sanitize "$fuzz_seconds"
fi
if [ -n "$real_kernel_pid" ]; then
  stage "real kernel (waiting for it)"
  real_kernel_status=0
  wait "$real_kernel_pid" || real_kernel_status=$?
  real_kernel_pid=""
  cat "$real_kernel_log"
  ((real_kernel_status == 0)) || { echo "real kernel: failed ($real_kernel_status)"; exit 1; }
fi
stage "done"
echo "all checks passed"

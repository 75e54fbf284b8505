#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own
# sources (not the tests), two files at a time, from the compile commands of
# a configured build folder. Any finding fails the run.
# Usage: scripts/tidy.sh BUILD_DIR [FOLDER...]      (default: every source folder)
#        scripts/tidy.sh BUILD_DIR --files FILE...  (only these sources)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
shift
if [ "${1:-}" = "--files" ]; then
  shift
  ((${#@})) || { echo "clang-tidy: no source changed"; exit 0; }
  escaped=()
  for file in "$@"; do escaped+=("$(printf '%s' "$file" | sed 's/[.[\*^$()+?{|]/\\&/g')"); done
  pattern="^$(pwd)/($(IFS='|'; echo "${escaped[*]}"))$"
else
  folders=("$@")
  ((${#folders[@]})) || folders=(platform model nic profiles security transfer raduru cli app pages controls resources tools)
  pattern="^$(pwd)/($(IFS='|'; echo "${folders[*]}"))/.*\.cpp$"
fi
run-clang-tidy -quiet -j "${TIDY_JOBS:-2}" -p "$build" "$pattern" > "$build/tidy.log" 2>&1 || {
  grep -E -A3 '(warning|error):' "$build/tidy.log" | grep -v 'warnings generated' | head -200
  echo "clang-tidy found faults (whole output: $build/tidy.log)"
  exit 1
}
echo "clang-tidy: clean"

#!/usr/bin/env bash
# Runs every libFuzzer target of a WLAN_FUZZ build for the given seconds,
# starting from its committed corpus (new finds go to a scratch folder).
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:-20}
only=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for folder in fuzz/*/; do
  name=$(basename "$folder")
  [ -x "$build/fuzz_$name" ] || continue
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  mkdir -p "$scratch/$name"
  # fuzz/<target>/options: the target's own libFuzzer flags, such as an input
  # length that holds the largest answer the handler meets.
  options=()
  [ -f "$folder/options" ] && read -r -a options < "$folder/options"
  echo "fuzzing $name for ${seconds}s ${options[*]}"
  WLANUTIL_HOME="$scratch/home-$name" "$build/fuzz_$name" -max_total_time="$seconds" "${options[@]}" \
    -print_final_stats=0 -artifact_prefix="$scratch/" "$scratch/$name" "$folder/corpus" \
    > "$scratch/$name.log" 2>&1 || { tail -50 "$scratch/$name.log"; cp "$scratch"/crash-* . 2>/dev/null; exit 1; }
done

#!/usr/bin/env bash
# Runs every libFuzzer target of a WLAN_FUZZ build for the given seconds,
# starting from its committed corpus (new finds go to a scratch folder),
# FUZZ_JOBS targets at a time (default 1).
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:-20}
only=${3:-}
lanes=${FUZZ_JOBS:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fuzz_one() { # $1: target name; its output goes to the scratch folder
  local name=$1 folder=fuzz/$1/
  mkdir -p "$scratch/$name"
  # fuzz/<target>/options: the target's own libFuzzer flags, such as an input
  # length that holds the largest answer the handler meets.
  local options=()
  [ -f "$folder/options" ] && read -r -a options < "$folder/options"
  echo "fuzzing $name for ${seconds}s ${options[*]}"
  WLANUTIL_HOME="$scratch/home-$name" "$build/fuzz_$name" -max_total_time="$seconds" "${options[@]}" \
    -print_final_stats=0 -artifact_prefix="$scratch/$name-" "$scratch/$name" "$folder/corpus" \
    >"$scratch/$name.log" 2>&1
}

declare -A running=()
failed=()
# Waits for one running target and notes it when it failed.
reap_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  ((status == 0)) || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for folder in fuzz/*/; do
  name=$(basename "$folder")
  [ -x "$build/fuzz_$name" ] || continue
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  while ((${#running[@]} >= lanes)); do reap_one; done
  fuzz_one "$name" &
  running[$!]=$name
done
while ((${#running[@]})); do reap_one; done

for name in "${failed[@]}"; do
  echo "fuzzing $name found a fault:"
  tail -50 "$scratch/$name.log"
  cp "$scratch/$name"-crash-* . 2>/dev/null || true
done
((${#failed[@]} == 0))

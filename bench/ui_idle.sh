#!/usr/bin/env bash
# The window's idle cost against a bare Qt program (bench/ui_baseline), both
# running side by side under one Xvfb: time to the first window, resident
# memory after the idle time, and CPU time over the idle time with the window
# shown and then hidden. Prints the figures and the ratios to the baseline.
# Usage: bench/ui_idle.sh [BUILD_DIR] (IDLE_SECONDS, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
idle=${IDLE_SECONDS:-60}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)"; exit 2; }
done
cmake --build "$build" --target wlanutility ui_baseline >/dev/null

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
trap 'kill "${pids[@]}" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
sleep 1

ticks=$(getconf CLK_TCK)
cpu_ms() { awk -v t="$ticks" '{ print int(($14 + $15) * 1000 / t) }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
now_ms() { date +%s%3N; }

# Starts a program and waits for its window: "pid window-id milliseconds".
launch() {
  local title=$1
  shift
  local start
  start=$(now_ms)
  "$@" >/dev/null 2>&1 &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1)
  echo "$pid $window $(($(now_ms) - start))"
}

read -r app app_window app_start < <(WLANUTIL_HOME=$work/home launch \
  "802.11 Wireless LAN Card Utility" "$build/wlanutility")
pids+=("$app")
read -r base base_window base_start < <(launch "Baseline Tab Window" "$build/ui_baseline")
pids+=("$base")

measure() {  # prints the CPU milliseconds both used over the idle time
  local a0 b0
  a0=$(cpu_ms "$app")
  b0=$(cpu_ms "$base")
  sleep "$idle"
  echo "$(($(cpu_ms "$app") - a0)) $(($(cpu_ms "$base") - b0))"
}
read -r app_shown base_shown < <(measure)
app_rss=$(rss_kib "$app")
base_rss=$(rss_kib "$base")
xdotool key --window "$app_window" Escape 2>/dev/null
xdotool key --window "$base_window" Escape 2>/dev/null
sleep 1
read -r app_hidden base_hidden < <(measure)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }
printf '%-28s %12s %12s %8s %8s\n' "" utility baseline ratio target
printf '%-28s %12s %12s %8s %8s\n' "first window (ms)" "$app_start" "$base_start" \
  "$(ratio "$app_start" "$base_start")" "1.3"
printf '%-28s %12s %12s %8s %8s\n' "RSS after ${idle} s (KiB)" "$app_rss" "$base_rss" \
  "$(ratio "$app_rss" "$base_rss")" "1.15"
printf '%-28s %12s %12s %8s %8s\n' "CPU shown, ${idle} s (ms)" "$app_shown" "$base_shown" \
  "$(ratio "$app_shown" "$base_shown")" "2"
printf '%-28s %12s %12s %8s %8s\n' "CPU hidden, ${idle} s (ms)" "$app_hidden" "$base_hidden" \
  "$(ratio "$app_hidden" "$base_hidden")" "1.5"

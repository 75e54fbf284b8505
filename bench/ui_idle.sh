#!/usr/bin/env bash
# The window's idle cost against a bare Qt program (bench/ui_baseline), both
# running side by side on an X server and a session bus of their own with a
# tray host (trayer): time to the first map of the window (from the X
# server's MapNotify, bench/window_watch) and the CPU time used by then (less
# disturbed by other work on a busy machine), resident memory after the idle
# time, and CPU time per idle minute with the window shown and then closed to
# the tray, from a few seconds after the start. Starts are measured warm (see
# warm_up). Prints each run's figures, then the medians, the ratios to the
# baseline and the targets.
# Usage: bench/ui_idle.sh [BUILD_DIR]
#        (IDLE_SECONDS, default 60; RUNS, default 3; SETTLE_SECONDS, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "${UI_IDLE_INSIDE:-}" != 1 ]; then
  for tool in Xvfb dbus-run-session trayer; do
    command -v "$tool" >/dev/null || { echo "needs $tool (scripts/install-deps.sh)"; exit 2; }
  done
  cmake --build "$build" --target wlanutility ui_baseline window_watch >/dev/null
  UI_IDLE_INSIDE=1 exec scripts/with-desktop-session.sh "$0" "$build"
fi

idle=${IDLE_SECONDS:-60}
settle=${SETTLE_SECONDS:-5}
runs=${RUNS:-3}
watch=$build/window_watch
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

# CPU time of all the process's threads in microseconds, from the scheduler's
# nanosecond counts: /proc/PID/stat counts in 10 ms ticks, too coarse for a
# figure of a few tens of milliseconds a minute.
cpu_us() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
per_minute() { echo $(($1 * 60 / idle / 1000)); }
# CPU milliseconds per idle minute of the two processes given.
measure() {
  local a0 b0
  a0=$(cpu_us "$1")
  b0=$(cpu_us "$2")
  sleep "$idle"
  echo "$(per_minute $(($(cpu_us "$1") - a0))) $(per_minute $(($(cpu_us "$2") - b0)))"
}

trayer >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Ended: no longer there, or a zombie (whoever inherited it may never reap it).
gone() {
  while [ -e "/proc/$1" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)" != Z ]; do
    sleep 0.01
  done
}
# Each starts its program and prints "pid window ms cpu" at its first map;
# the utility gets the home named.
launch_app() {
  WLANUTIL_HOME=$1 "$watch" launch "802.11 Wireless LAN Card Utility" "$build/wlanutility"
}
launch_base() { "$watch" launch "Baseline Tab Window" "$build/ui_baseline"; }
# Each measured start is a warm one: both programs are started and ended just
# before it. Otherwise the first program started after an idle minute reads
# from disk what the page cache dropped meanwhile (a machine may page out
# what has not been touched for a minute, as this one does), and the second
# finds the libraries they share in memory again.
warm_up() {
  local app base
  read -r app _ < <(launch_app "$work/warm$run")
  kill "$app"
  gone "$app"
  read -r base _ < <(launch_base)
  kill "$base"
  gone "$base"
}

printf '%-4s %32s %32s\n' run "utility: map cpu rss shown hidden" "baseline: map cpu rss shown hidden"
for run in $(seq "$runs"); do
  warm_up
  read -r app app_window app_start app_cpu < <(launch_app "$work/home$run")
  pids+=("$app")
  read -r base base_window base_start base_cpu < <(launch_base)
  pids+=("$base")
  # Idle begins once the work a start leaves for after its first window
  # (pages made late, the first scan) is done.
  sleep "$settle"
  read -r app_shown base_shown < <(measure "$app" "$base")
  app_rss=$(rss_kib "$app")
  base_rss=$(rss_kib "$base")
  "$watch" close "$app_window"
  "$watch" close "$base_window"
  sleep 1
  read -r app_hidden base_hidden < <(measure "$app" "$base")
  kill "$app" "$base"
  gone "$app"
  gone "$base"
  app_figures="$app_start $app_cpu $app_rss $app_shown $app_hidden"
  base_figures="$base_start $base_cpu $base_rss $base_shown $base_hidden"
  printf '%-4s %32s %32s\n' "$run" "$app_figures" "$base_figures"
  echo "$app_figures $base_figures" >>"$work/figures"
done

median() {  # of column $1 of the runs
  cut -d' ' -f"$1" "$work/figures" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }
echo
echo "medians of $runs runs, ${idle} s idle each"
printf '%-28s %10s %10s %8s  %s\n' "" utility baseline ratio target
row() {  # name, column, target
  local a b
  a=$(median "$2")
  b=$(median $(($2 + 5)))
  printf '%-28s %10s %10s %8s  %s\n' "$1" "$a" "$b" "$(ratio "$a" "$b")" "$3"
}
row "first window (ms)" 1 "ratio <= 1.3"
row "CPU by the first window (ms)" 2 ""
row "RSS after idle (KiB)" 3 "ratio <= 1.2"
row "CPU per idle minute, shown" 4 "utility <= 30 ms"
row "CPU per idle minute, hidden" 5 "utility <= 15 ms"

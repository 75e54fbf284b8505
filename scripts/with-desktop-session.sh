#!/usr/bin/env bash
# Runs a command on an X server and a session bus of its own, as a desktop
# session would give it. The X server picks a free display itself, so runs
# side by side (ctest -j, other users' tests) never fight over one.
set -euo pipefail
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
if ! read -r -t 20 number <"$work/display"; then
  echo "the X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb dbus-run-session -- "$@"

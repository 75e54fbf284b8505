#!/usr/bin/env bash
# The window as a native Wayland client: under a headless compositor (weston)
# it maps with its caption, and a second start brings it forward (with the
# activation protocol where the compositor offers it, else by mapping it
# anew). Without any display the program says so instead of aborting.
# With WLAN_SCREENSHOT_DIR set, the compositor's own screenshot of the session
# is kept there as wayland-session.png.
# Usage: wayland_session_test.sh PATH_TO_WLANUTILITY
set -euo pipefail
program=$1
caption="802.11 Wireless LAN Card Utility"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/app.log" ] && grep -v 'wl_buffer\|wl_callback\|frame\|damage' "$work/app.log" | tail -20 >&2
  exit 1
}
# Waits up to 20 s for a line matching $2 in file $1 after line $3.
wait_for_line() {
  local deadline=$((SECONDS + 20))
  until tail -n +"${3:-1}" "$1" 2>/dev/null | grep -q -- "$2"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# No display at all: a sentence and exit code 2, not Qt's abort.
set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
set -e
((status == 2)) || fail "without a display the program ended with $status: $message"
grep -q "no display" <<<"$message" || fail "without a display it said: $message"

for tool in weston weston-screenshooter dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
# The rest runs on a session bus of its own (for the tray), which ends with it.
if [ -z "${WLAN_TEST_SESSION_BUS:-}" ]; then
  rm -rf "$work"
  WLAN_TEST_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  echo "SKIP: Qt's Wayland platform plugin (qt6-wayland) is not installed"
  exit 77
fi

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=wlan-test
weston --backend=headless-backend.so --use-pixman --socket="$WAYLAND_DISPLAY" --width=900 \
  --height=640 --idle-time=0 --debug --no-config >"$work/weston.log" 2>&1 &
pids+=($!)
deadline=$((SECONDS + 10))
until [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; do
  if ! kill -0 "${pids[0]}" 2>/dev/null || ((SECONDS >= deadline)); then
    echo "SKIP: no Wayland compositor can run here: $(tail -1 "$work/weston.log")"
    exit 77
  fi
  sleep 0.2
done

export WLANUTIL_HOME=$work/home QT_QPA_PLATFORM=wayland
unset DISPLAY
WAYLAND_DEBUG=1 "$program" 2>"$work/app.log" &
pids+=($!)
wait_for_line "$work/app.log" "xdg_toplevel@[0-9]*\.set_title(\"$caption\")" ||
  fail "the window did not map under the compositor with its caption"
wait_for_line "$work/app.log" "xdg_surface@[0-9]*\.ack_configure" ||
  fail "the compositor never configured the window"
echo "the window maps as a Wayland client: $caption"

if [ -n "${WLAN_SCREENSHOT_DIR:-}" ]; then
  # Time for the card to join its network, as a user would see it.
  sleep 8
  (cd "$work" && weston-screenshooter) || fail "weston-screenshooter"
  cp "$work"/wayland-screenshot-*.png "$WLAN_SCREENSHOT_DIR/wayland-session.png"
fi

# A second start, as a launcher would start it with a token, hands over and ends.
mark=$(($(wc -l <"$work/app.log") + 1))
XDG_ACTIVATION_TOKEN=launcher-token timeout 20 "$program" 2>"$work/second.log" ||
  fail "the second start did not end by itself: $(cat "$work/second.log")"
kill -0 "${pids[1]}" 2>/dev/null || fail "the running copy ended"
forward="xdg_activation_v1@[0-9]*\.activate(\"launcher-token\"\|xdg_toplevel@[0-9]*\.set_title(\"$caption\")"
wait_for_line "$work/app.log" "$forward" "$mark" ||
  fail "the second start did not bring the window forward"
echo "a second start brings the window forward"

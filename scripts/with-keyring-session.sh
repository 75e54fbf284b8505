#!/usr/bin/env bash
# Runs a command on a session bus of its own with a GNOME keyring daemon whose
# login keyring is unlocked for it, its files in a throw-away home,
# WLAN_TEST_KEYRING=1 set, and the daemon's process id in
# WLAN_TEST_KEYRING_PID for tests that stop or end it. Where no keyring can
# be started it says why in one line and exits 77, which ctest reports as a
# skip (a run of the command without a keyring would pass while testing
# nothing).
set -euo pipefail
skip() {
  echo "SKIP: $1"
  exit 77
}
command -v gnome-keyring-daemon >/dev/null ||
  skip "gnome-keyring-daemon is not installed (scripts/install-deps.sh installs it)"
command -v dbus-run-session >/dev/null ||
  skip "dbus-run-session is not installed (scripts/install-deps.sh installs it)"
if [ -z "${WLAN_KEYRING_SESSION_BUS:-}" ]; then
  exec env WLAN_KEYRING_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d)
daemon=""
# A test may have ended the daemon already.
trap '[ -z "$daemon" ] || kill "$daemon" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# --unlock reads the login keyring's password, makes the keyring if need be
# and opens it; the daemon then owns the Secret Service name on this bus.
printf 'keyring-test-password' |
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$home/daemon.log" 2>&1 &
daemon=$!
service_runs() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q 'boolean true'
}
for _ in $(seq 100); do
  service_runs && break
  sleep 0.1
done
service_runs ||
  skip "the keyring daemon did not start: $(tr '\n' ' ' <"$home/daemon.log" | cut -c1-200)"
WLAN_TEST_KEYRING=1 WLAN_TEST_KEYRING_PID=$daemon "$@"

#!/bin/bash
# radios: 2
# The card handed back to NetworkManager when our program dies: the window
# switches the device's Autoconnect off at start ("WZC off"), with its record
# in $XDG_RUNTIME_DIR and a guardian process watching. Killed with SIGKILL,
# the guardian switches Autoconnect on again; with the guardian killed too,
# the library's next load does it from the record. Needs WLAN_CLI and
# WLAN_UTILITY (host paths).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/rows.sh"

[ -x "${WLAN_UTILITY:-}" ] || { echo "WLAN_UTILITY is not an executable wlanutility"; exit 1; }
export WLANUTIL_HOME="$RK_WORK/wlanutil-home" XDG_RUNTIME_DIR="$RK_WORK/runtime"
mkdir -p "$WLANUTIL_HOME" "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
RECORD="$XDG_RUNTIME_DIR/raduru/takeover-$STA.json"

nm_start
autoconnect() { nmcli -g GENERAL.AUTOCONNECT dev show "$STA" 2>/dev/null; }
check "Autoconnect on before" test "$(autoconnect)" = yes

Xvfb :7 -screen 0 800x600x24 -nolisten tcp >"$RK_WORK/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=:7 QT_QPA_PLATFORM=xcb
wait_for 20 test -e /tmp/.X11-unix/X7

# Starts the window and waits for it to take the device; prints its pid.
start_window() {
  dbus-run-session -- "$WLAN_UTILITY" >>"$RK_WORK/window.log" 2>&1 &
  wait_for 60 sh -c "[ \"\$(nmcli -g GENERAL.AUTOCONNECT dev show $STA)\" = no ]" ||
    log "Autoconnect never went off"
  pidof wlanutility
}
guardian_pid() { pgrep -x raduru-guardian; }

window=$(start_window)
check "window: Autoconnect off" test "$(autoconnect)" = no
check "record owner-only" test "$(stat -c %a "$RECORD" 2>/dev/null)" = 600
check "guardian running" test -n "$(guardian_pid)"
kill -9 "$window"
check "SIGKILL: guardian hands back" wait_for 20 sh -c "[ \"\$(nmcli -g GENERAL.AUTOCONNECT dev show $STA)\" = yes ]"
check "SIGKILL: record gone" wait_for 10 sh -c "! test -e '$RECORD'"
check "SIGKILL: guardian gone" wait_for 10 sh -c "! pgrep -x raduru-guardian"

window=$(start_window)
kill -9 "$(guardian_pid)" "$window"
sleep 2
check "both killed: still off" test "$(autoconnect)" = no
check "both killed: record kept" test -e "$RECORD"
"$WLAN_CLI" --backend linux adapters >"$RK_WORK/cli-adapters.txt" 2>&1
check "next load: Autoconnect on" test "$(autoconnect)" = yes
check "next load: record gone" sh -c "! test -e '$RECORD'"
check "next load: logged" sh -c "grep -rq 'handed back after process' '$WLANUTIL_HOME'"

kill "$xvfb" 2>/dev/null
kill_pidfile "$RK_WORK/NetworkManager.pid"
kill_pidfile "$RK_WORK/wpas-dbus.pid"
summary

#!/bin/bash
# radios: 2
# The window on the real-kernel card: a WPA2-PSK access point with a DHCP
# server, wpa_supplicant owning wlan0 (with a DHCP client, as a system's
# owner has), one stored profile, then wlanutility under Xvfb with no
# backend forced (so it must pick the real card by itself). The Profile
# page's Apply is pressed by keyboard; once the rotation has connected, the
# Card Status page is saved as window-real-kernel.png in the results share.
# Needs WLAN_CLI and WLAN_UTILITY (host paths).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/rows.sh"

[ -x "${WLAN_UTILITY:-}" ] || { echo "WLAN_UTILITY is not an executable wlanutility"; exit 1; }
export WLANUTIL_HOME="$RK_WORK/wlanutil-home" XDG_RUNTIME_DIR="$RK_WORK/runtime"
mkdir -p "$WLANUTIL_HOME" "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
cli() { "$WLAN_CLI" "$@"; }

ap_start home "$AP_IF" <<<"hw_mode=g
channel=6
ssid=rk-home
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
wpa_passphrase=$PSK_TEXT" || exit 1
dhcp_serve 169.254.76
owner_start
# The station's DHCP client, as the owner's system would run one.
cat >"$RK_WORK/udhcpc.script" <<'SCRIPT'
#!/bin/sh
[ "$1" = bound ] || [ "$1" = renew ] || exit 0
ip addr flush dev "$interface"
ip addr add "$ip/${mask:-24}" dev "$interface"
SCRIPT
chmod +x "$RK_WORK/udhcpc.script"
busybox udhcpc -b -i "$STA" -s "$RK_WORK/udhcpc.script" >"$RK_WORK/udhcpc.log" 2>&1

mkdir -p "$RK_WORK/secrets" && printf '%s\n' "$PSK_TEXT" >"$RK_WORK/secrets/psk"
chmod 0600 "$RK_WORK/secrets/psk"
check "adapter chosen by itself" sh -c "'$WLAN_CLI' adapters | grep -q '$STA\|hwsim'"
check "profile stored" cli profiles add home --ssid rk-home --security wpa2-psk \
  --psk-file "$RK_WORK/secrets/psk"

Xvfb :7 -screen 0 800x600x24 -nolisten tcp >"$RK_WORK/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=:7 QT_QPA_PLATFORM=xcb
wait_for 20 test -e /tmp/.X11-unix/X7
dbus-run-session -- "$WLAN_UTILITY" >"$RK_WORK/window.log" 2>&1 &
window=$!
window_id() { xdotool search --name "802.11" 2>/dev/null | head -1; }
wait_for 40 sh -c '[ -n "$(xdotool search --name 802.11 2>/dev/null)" ]' ||
  { log "the window did not appear"; cat "$RK_WORK/window.log"; }
sleep 3
id=$(window_id)
# No window manager: keys go to the window under the pointer (XTEST), and a
# tab is chosen by clicking it where the window is centred on the screen.
eval "$(xdotool getwindowgeometry --shell "$id")"
tab() { xdotool mousemove $((X + $1)) $((Y + 57)) click 1; }
snap() { xwd -root -display :7 | xwdtopnm 2>/dev/null | pnmtopng >"$RK_SHARE/$1.png" 2>/dev/null; }
snap window-start
# The Profile page, then its Apply (Alt+A): the rotation connects the active list.
tab 120
sleep 2
snap window-profile
xdotool key alt+a
check "connected by the window" wait_for 60 sh -c "iw dev $STA link | grep -q 'SSID: rk-home'"
wait_for 20 sh -c "ip -4 addr show $STA | grep -q 169.254.76"
sleep 4
tab 52
sleep 4
snap window-real-kernel
check "screenshot saved" test -s "$RK_SHARE/window-real-kernel.png"
echo "iw: $(iw dev "$STA" link | tr '\n\t' '  ')"
echo "ip: $(ip -4 -o addr show "$STA")"
kill "$window" "$xvfb" 2>/dev/null
owner_stop
ap_stop home
summary

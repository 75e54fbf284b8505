#!/bin/bash
# radios: 2
# hwsim: regtest=5
# (regtest=5: hwsim's own world domain, in which an access point may start on
# 5 GHz channels 36-48; the kernel's world domain forbids it there.)
# The utility's connect path on a real 802.11 stack: for each row an access
# point (hostapd on wlan1) and, on wlan0, the station's owner wpa_supplicant.
# Each row connects twice: once with wpa_supplicant alone (wpa_cli, the
# baseline) and once with `wlan-cli --backend linux connect` through the
# adapter library, then checks the link against iw and disconnects.
# RK_SET=smoke: open and WPA2-PSK; RK_SET=full (default): every row, then
# the survey's word for a WPA3-only network, the radio switch and a missing
# right, the frame counts, ad hoc ("extra" in RK_CASES names them), and
# switching between networks while connected ("switch", both owners), and a
# 5 GHz network found and joined while the card is idle on 2.4 GHz ("five"),
# and an OWE network's survey word ("owe").
# RK_OWNER=nm: NetworkManager owns wlan0 instead (its rows, no baseline),
# then the SIGKILL check. RK_CASES=wep*,tls limits the rows (shell
# patterns). Needs WLAN_CLI.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/rows.sh"

[ -x "${WLAN_CLI:-}" ] || { echo "WLAN_CLI is not an executable wlan-cli"; exit 1; }
if [ "${RK_TRACE:-0}" = 1 ]; then
  exec {trace}>"$RK_WORK/trace.log"
  BASH_XTRACEFD=$trace
  PS4='+${EPOCHREALTIME} '
  set -x
fi
export WLANUTIL_HOME="$RK_WORK/wlanutil-home" XDG_RUNTIME_DIR="$RK_WORK/runtime"
mkdir -p "$WLANUTIL_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
cli() { "$WLAN_CLI" --backend linux "$@"; }

owner_start
define_rows
connect_table_header
for row in "${ROWS[@]}"; do
  [ "${RK_SET:-full}" = full ] || [[ " $SMOKE_ROWS " == *" $row "* ]] || continue
  [ "${RK_OWNER:-wpa}" = wpa ] || [[ " $NM_ROWS " == *" $row "* ]] || continue
  [ "${RK_OWNER:-wpa}" = nm ] || [[ " $NM_ONLY_ROWS " != *" $row "* ]] || continue
  selected "$row" || continue
  connect_row "$row"
done
[ "${RK_SET:-full}" = full ] && selected switch && switch_checks
[ "${RK_SET:-full}" = full ] && selected five && five_checks
[ "${RK_SET:-full}" = full ] && selected owe && owe_checks
[ "${RK_SET:-full}" = full ] && selected extra && [ "${RK_OWNER:-wpa}" = wpa ] && extra_checks
[ "${RK_OWNER:-wpa}" = nm ] && [ -z "${RK_CASES:-}" ] && kill_check
owner_stop
summary

#!/usr/bin/env bash
# The adapter library on a real Linux 802.11 stack: boots a throw-away VM
# (QEMU, Debian's kernel with mac80211_hwsim, the host's root read-only under
# a tmpfs overlay) and connects wlan-cli from the build folder through
# wpa_supplicant to hostapd access points, against wpa_supplicant alone on
# the same access point.
#
#   scripts/test-real-kernel.sh smoke    open and WPA2-PSK (about a minute)
#   scripts/test-real-kernel.sh full     every row of the matrix, then nm and handback
#   scripts/test-real-kernel.sh nm       the rows NetworkManager is asked for
#                                        differently, with NetworkManager owning
#                                        the card, and a SIGKILL of wlan-cli
#   scripts/test-real-kernel.sh window   the window connecting under Xvfb; its
#                                        screenshots land in the results folder
#   scripts/test-real-kernel.sh handback the window killed with SIGKILL while
#                                        NetworkManager's Autoconnect is off for
#                                        it, then its guardian too
#
# WLAN_BUILD (default build/release) names the build folder. When this
# machine cannot run the VM the script says why in one line and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
set_name="${1:-smoke}"
case "$set_name" in
  smoke | full | nm | window | handback) ;;
  *) echo "usage: $0 smoke|full|nm|window|handback" >&2; exit 2 ;;
esac
skip() { echo "real-kernel $set_name: skipped: $*"; exit 0; }

[ "$(id -u)" -eq 0 ] || skip "needs root (the VM shares the whole root file system)"
packages=(qemu-system-x86 linux-image-amd64 busybox-static hostapd wpasupplicant iw
  iproute2 kmod cpio udev python3 openssl util-linux procps network-manager dbus xvfb xdotool
  x11-apps netpbm)
scripts/install-deps.sh "${packages[@]}" >/dev/null 2>&1 || skip "the VM's packages could not be installed"
cli="${WLAN_BUILD:-build/release}/wlan-cli"
[ -x "$cli" ] || skip "$cli is not built"
find /lib/modules -name 'mac80211_hwsim.ko*' 2>/dev/null | grep -q . ||
  skip "no kernel with mac80211_hwsim under /lib/modules"

timeout=${RK_TIMEOUT:-$([ "$set_name" = smoke ] && echo 300 || echo 1800)}
export RK_TIMEOUT="$timeout" WLAN_CLI="$cli"
utility="$(realpath "${WLAN_BUILD:-build/release}")/wlanutility"
if [ "$set_name" = window ] || [ "$set_name" = handback ]; then
  [ -x "$utility" ] || skip "$utility is not built"
  exec scripts/real-kernel/run-vm.sh "$set_name" "WLAN_UTILITY=$utility"
fi
[ "$set_name" = nm ] && exec scripts/real-kernel/run-vm.sh connect RK_SET=full RK_OWNER=nm
[ "$set_name" = smoke ] && exec scripts/real-kernel/run-vm.sh connect RK_SET=smoke
# The whole matrix: wpa_supplicant owning the card, then NetworkManager.
status=0
scripts/real-kernel/run-vm.sh connect RK_SET=full || status=$?
scripts/real-kernel/run-vm.sh connect RK_SET=full RK_OWNER=nm || status=$?
if [ -x "$utility" ]; then
  scripts/real-kernel/run-vm.sh handback "WLAN_UTILITY=$utility" || status=$?
fi
exit "$status"

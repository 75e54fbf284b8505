#!/usr/bin/env bash
# Boots a throw-away VM on the host's own root (read-only over 9p) and runs
# one test from tests/ inside it against a real Linux 802.11 stack
# (mac80211_hwsim, hostapd, wpa_supplicant, NetworkManager).
#
#   run-vm.sh TEST [NAME=VALUE ...]        e.g.  run-vm.sh boot
#   WLAN_CLI=build/release/wlan-cli run-vm.sh connect RK_SET=smoke
#
# NAME=VALUE pairs (and the variables listed in passthrough below) are handed
# to the guest in an env file. Prints the guest's console as it goes and
# exits with the guest test's exit status (124 on timeout, 99 when the guest
# never reported one).
#
# Environment:
#   RK_CACHE     cache folder (initramfs, KVM verdict)   ${TMPDIR:-/tmp}/real-kernel-cache
#   RK_RESULTS   results folder, one sub-folder a run      ${TMPDIR:-/tmp}/real-kernel-results
#   RK_KERNEL    kernel version to boot                    newest /boot/vmlinuz-* with hwsim
#   RK_ACCEL     auto | kvm | tcg                          auto (KVM tried once, verdict cached)
#   RK_MEM       guest memory in MiB                       1536
#   RK_TIMEOUT   seconds before the VM is killed           per test (see below)
#   RK_RADIOS    mac80211_hwsim radios                     the test's "# radios: N" line, else 4
#   WLAN_CLI     the utility's wlan-cli binary (connect test)
#   RK_TRACE=1   the connect test traces each command with its time (trace.log)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

test_name="${1:-}"
if [ -z "$test_name" ] || [ ! -f "$here/tests/$test_name.sh" ]; then
  names=""
  for t in "$here"/tests/*.sh; do
    t="$(basename "$t" .sh)"
    [ "$t" = lib ] || [ "$t" = rows ] || names="$names $t"
  done
  echo "usage: $0 TEST [NAME=VALUE ...]   (TEST:$names)" >&2
  exit 1
fi
shift

cache="${RK_CACHE:-${TMPDIR:-/tmp}/real-kernel-cache}"
results="${RK_RESULTS:-${TMPDIR:-/tmp}/real-kernel-results}"
mem="${RK_MEM:-1536}"
accel="${RK_ACCEL:-auto}"
case "$test_name" in
  boot) default_timeout=300 ;;
  *)    default_timeout=1800 ;;
esac
timeout_s="${RK_TIMEOUT:-$default_timeout}"

for tool in qemu-system-x86_64 cpio gzip; do
  command -v "$tool" >/dev/null || { echo "$tool missing: see README.txt for the packages" >&2; exit 1; }
done

# --- kernel: the newest installed one that has mac80211_hwsim
find_kernel() {
  local v best=""
  for image in /boot/vmlinuz-*; do
    v="${image#/boot/vmlinuz-}"
    [ -r "$image" ] || continue
    find "/lib/modules/$v" -name 'mac80211_hwsim.ko*' 2>/dev/null | grep -q . || continue
    best="$v"
  done
  [ -n "$best" ] && printf '%s\n' "$best"
}
kver="${RK_KERNEL:-$(find_kernel || true)}"
if [ -z "$kver" ] || [ ! -r "/boot/vmlinuz-$kver" ]; then
  echo "no kernel with mac80211_hwsim in /boot + /lib/modules (apt-get install linux-image-amd64)" >&2
  exit 1
fi
kernel="/boot/vmlinuz-$kver"

# --- initramfs, rebuilt when the kernel or our init scripts change
mkdir -p "$cache" "$results"
sum="$(cat "$here/build-initramfs.sh" "$here/initramfs-init" | md5sum | cut -c1-12)"
initrd="$cache/initramfs-$kver-$sum.cpio.gz"
if [ ! -s "$initrd" ]; then
  bash "$here/build-initramfs.sh" "$kver" "$initrd"
fi

# --- the run's folder is the guest's writable share
run_dir="$results/$test_name-$(date +%Y%m%d-%H%M%S)-$$"
# both paths travel on the kernel command line or through the initramfs' sh
for p in "$run_dir" "$here"; do
  case "$p" in
    *[[:space:]\'\"\\]*) echo "this path must not contain spaces or quotes: $p" >&2; exit 1 ;;
  esac
done
mkdir -p "$run_dir"
# The 802.1X rows' certificates: made here at native speed, not under emulation.
if [ "$test_name" = connect ] && command -v openssl >/dev/null; then
  bash "$here/make-certs.sh" "$run_dir/certs" >/dev/null
fi
ln -sfn "$(basename "$run_dir")" "$results/$test_name-latest"
{
  printf 'RK_DIR=%q\n' "$here"
  printf 'RK_TEST=%q\n' "$test_name"
  if [ -n "${WLAN_CLI:-}" ]; then
    printf 'WLAN_CLI=%q\n' "$(realpath "$WLAN_CLI")"
  fi
  for passthrough in RK_RADIOS RK_CASES RK_VERBOSE RK_TRACE RK_ASSOC_TIMEOUT; do
    if [ -n "${!passthrough:-}" ]; then printf '%s=%q\n' "$passthrough" "${!passthrough}"; fi
  done
  for pair in "$@"; do
    case "$pair" in
      [A-Za-z_]*=*) printf '%s=%q\n' "${pair%%=*}" "${pair#*=}" ;;
      *) echo "ignored argument (not NAME=VALUE): $pair" >&2 ;;
    esac
  done
} >"$run_dir/env"

verdict_file="$cache/accel-$kver"
if [ "$accel" = auto ]; then
  if [ -s "$verdict_file" ]; then accel="$(cat "$verdict_file")"; else accel=probe; fi
fi
if [ "$accel" != tcg ] && [ ! -w /dev/kvm ]; then
  accel=tcg
fi

qemu_pid=""
tail_pid=""
cleanup() {
  if [ -n "$qemu_pid" ]; then kill "$qemu_pid" 2>/dev/null || true; fi
  if [ -n "$tail_pid" ]; then kill "$tail_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_qemu() { # $1: kvm|tcg  $2: console file
  local mode="$1" console="$2"
  local -a machine
  if [ "$mode" = kvm ]; then
    machine=(-accel kvm -cpu host)
  else
    machine=(-accel tcg -cpu max)
  fi
  : >"$console"
  qemu-system-x86_64 "${machine[@]}" -m "$mem" -smp 2 \
    -nodefaults -no-user-config -display none -no-reboot \
    -serial "file:$console" \
    -kernel "$kernel" -initrd "$initrd" \
    -append "console=ttyS0 loglevel=3 panic=-1 rk_share=$run_dir" \
    -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
    -virtfs "local,path=$run_dir,mount_tag=rkres,security_model=none,multidevs=remap" \
    -device virtio-rng-pci \
    >"$run_dir/qemu.log" 2>&1 &
  qemu_pid=$!
}

# Waits for the stage-2 marker; 0 when seen, 1 when QEMU ended or time ran out.
wait_for_stage2() { # $1: seconds
  local deadline=$((SECONDS + $1))
  while ((SECONDS < deadline)); do
    grep -q 'stage2 started' "$run_dir/console.log" 2>/dev/null && return 0
    kill -0 "$qemu_pid" 2>/dev/null || return 1
    sleep 1
  done
  return 1
}

started=$SECONDS
echo "== $test_name: kernel $kver, results in $run_dir"
if [ "$accel" = probe ] || [ "$accel" = kvm ]; then
  echo "== trying KVM"
  start_qemu kvm "$run_dir/console.log"
  if wait_for_stage2 "${RK_KVM_PROBE:-40}"; then
    accel=kvm
  else
    echo "== KVM did not reach stage 2 in ${RK_KVM_PROBE:-40} s; using TCG"
    kill "$qemu_pid" 2>/dev/null || true
    wait "$qemu_pid" 2>/dev/null || true
    cp "$run_dir/console.log" "$run_dir/console-kvm.log" 2>/dev/null || true
    accel=tcg
  fi
  [ "${RK_ACCEL:-auto}" = auto ] && echo "$accel" >"$verdict_file"
fi
if [ "$accel" = tcg ]; then
  echo "== booting with TCG"
  start_qemu tcg "$run_dir/console.log"
fi

tail -n +1 -F "$run_dir/console.log" 2>/dev/null &
tail_pid=$!

deadline=$((started + timeout_s))
while kill -0 "$qemu_pid" 2>/dev/null; do
  if ((SECONDS >= deadline)); then
    echo "== timeout after $timeout_s s; killing the VM"
    kill "$qemu_pid" 2>/dev/null || true
    wait "$qemu_pid" 2>/dev/null || true
    sleep 1
    kill "$tail_pid" 2>/dev/null || true
    echo 124 >"$run_dir/rc"
    exit 124
  fi
  sleep 1
done
wait "$qemu_pid" 2>/dev/null || true
qemu_pid=""
sleep 1
kill "$tail_pid" 2>/dev/null || true
tail_pid=""

if [ -s "$run_dir/rc" ]; then
  rc="$(tr -dc '0-9' <"$run_dir/rc")"
else
  rc=99
  echo "== the guest reported no exit status (see $run_dir/console.log, qemu.log)"
  cat "$run_dir/qemu.log" >&2 || true
fi
echo "== $test_name: exit $rc after $((SECONDS - started)) s ($accel); logs in $run_dir"
exit "${rc:-99}"

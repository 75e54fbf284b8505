#!/bin/bash
# The rows of the connect matrix and how one row runs (sourced by connect.sh).
# Each row has an access point configuration, the network block wpa_supplicant
# alone is given for the baseline, the wlan-cli profile options, and what is
# expected: connect, or reject (wlan-cli connect exits 4, the link stays down,
# its outcome names the reason in WHY and a refusal is in the library's log).

SMOKE_ROWS="open wpa2-psk"
# Rows that need NetworkManager (wpa_supplicant alone takes DHCP's address only).
NM_ONLY_ROWS="static-ip"
# Under NetworkManager: the modes it is asked for differently.
# (Names apart by single spaces: the rows are matched as " name ".)
NM_ROWS="open wep40-open wpa-tkip wpa2-psk wpa2-psk-wrong-psk peap-mschapv2 ttls-pap"
NM_ROWS+=" peap-wrong-password not-in-range tls peap-untrusted-server tls-untrusted-server"
NM_ROWS+=" any-ssid static-ip mismatch-open-profile mismatch-wpa2-profile wpa2-pmf-required"
# A static address on the access points' link (the DHCP server's is .1).
STATIC_ADDRESS=169.254.77.7
PSK_TEXT="correct horse battery"
SECRETS="$RK_WORK/secrets"

define_rows() {
  mkdir -p "$SECRETS" && chmod 0700 "$SECRETS"
  printf '%s\n' "$PSK_TEXT" >"$SECRETS/psk"
  printf '%s\n' "wrong horse battery" >"$SECRETS/wrong-psk"
  printf 'abcde\n\n\n\n' >"$SECRETS/wep40"
  printf '6162636465666768696a6b6c6d\n\n\n\n' >"$SECRETS/wep104"
  printf '%s\n' "rk-password" >"$SECRETS/password"
  printf '%s\n' "wrong-password" >"$SECRETS/wrong-password"
  chmod 0600 "$SECRETS"/*
  local base="hw_mode=g
channel=6
ssid=rk-net"
  local psk_ap="$base
wpa_passphrase=$PSK_TEXT"
  local sta_psk="ssid=\"rk-net\"
key_mgmt=WPA-PSK
psk=\"$PSK_TEXT\""
  ROWS=()
  row open connect "$base" 'ssid="rk-net"
key_mgmt=NONE' --security none
  row wep40-open connect "$base
wep_default_key=0
wep_key0=\"abcde\"
auth_algs=1" 'ssid="rk-net"
key_mgmt=NONE
wep_key0="abcde"
wep_tx_keyidx=0
auth_alg=OPEN' --security wep --key-format ascii --key-index 1 --key-bits 64 --key-file "$SECRETS/wep40"
  row wep104-shared connect "$base
wep_default_key=0
wep_key0=\"abcdefghijklm\"
auth_algs=2" 'ssid="rk-net"
key_mgmt=NONE
wep_key0="abcdefghijklm"
wep_tx_keyidx=0
auth_alg=SHARED' --security wep --key-format hex --key-index 1 --key-bits 128 --key-file "$SECRETS/wep104"
  row wpa-tkip connect "$psk_ap
wpa=1
wpa_key_mgmt=WPA-PSK
wpa_pairwise=TKIP" "$sta_psk
proto=WPA
pairwise=TKIP" --security wpa-psk --psk-file "$SECRETS/psk"
  row wpa2-psk connect "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP" "$sta_psk" --security wpa2-psk --psk-file "$SECRETS/psk"
  row wpa2-psk-wrong-psk reject "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP" "" --security wpa2-psk --psk-file "$SECRETS/wrong-psk"
  # Protected management frames: an access point that requires them.
  row wpa2-pmf-required connect "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
ieee80211w=2" "$sta_psk
ieee80211w=2" --security wpa2-psk --psk-file "$SECRETS/psk"
  row wpa-wpa2-mixed connect "$psk_ap
wpa=3
wpa_key_mgmt=WPA-PSK
wpa_pairwise=TKIP CCMP
rsn_pairwise=CCMP" "$sta_psk
proto=RSN" --security wpa2-psk --psk-file "$SECRETS/psk"
  row wpa2-wpa3-transition connect "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK SAE
rsn_pairwise=CCMP
ieee80211w=1
sae_password=$PSK_TEXT" "$sta_psk" --security wpa2-psk --psk-file "$SECRETS/psk"
  row hidden-ssid connect "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
ignore_broadcast_ssid=1" "$sta_psk
scan_ssid=1" --security wpa2-psk --psk-file "$SECRETS/psk"
  local eap_ap="$base
ieee8021x=1
wpa=2
wpa_key_mgmt=WPA-EAP
rsn_pairwise=CCMP
eap_server=1
eap_user_file=$RK_WORK/eap_users
ca_cert=$CERTS/ca.pem
server_cert=$CERTS/server.pem
private_key=$CERTS/server.key"
  local eap_sta='ssid="rk-net"
key_mgmt=WPA-EAP
identity="rk-user"
password="rk-password"'
  local ca rogue client
  ca=$(thumbprint "$CERTS/ca.pem")
  rogue=$(thumbprint "$CERTS/rogue-ca.pem")
  client=$(thumbprint "$CERTS/client.pem")
  eap_sta="$eap_sta
ca_cert=\"$CERTS/ca.pem\""
  row peap-mschapv2 connect "$eap_ap" "$eap_sta
eap=PEAP
phase2=\"auth=MSCHAPV2\"" --security wpa2 --eap peap --ca "$ca" --user rk-user \
    --password-file "$SECRETS/password"
  local inner
  for inner in pap chap ms-chap ms-chapv2; do
    row "ttls-$inner" connect "$eap_ap" "$eap_sta
eap=TTLS
phase2=\"auth=$(tr -d '-' <<<"${inner^^}")\"" --security wpa2 --eap ttls --inner "$inner" \
      --ca "$ca" --user rk-user --password-file "$SECRETS/password"
  done
  row tls connect "$eap_ap" "ssid=\"rk-net\"
key_mgmt=WPA-EAP
eap=TLS
identity=\"rk-client\"
ca_cert=\"$CERTS/ca.pem\"
client_cert=\"$CERTS/client.pem\"
private_key=\"$CERTS/client.key\"" --security wpa2 --eap tls --ca "$ca" --cert "$client"
  row tls-untrusted-server reject "$eap_ap" "" --security wpa2 --eap tls --ca "$rogue" \
    --cert "$client"
  row peap-wrong-password reject "$eap_ap" "" --security wpa2 --eap peap --ca "$ca" \
    --user rk-user --password-file "$SECRETS/wrong-password"
  row peap-untrusted-server reject "$eap_ap" "" --security wpa2 --eap peap --ca "$rogue" \
    --user rk-user --password-file "$SECRETS/password"
  row not-in-range reject "${base/ssid=rk-net/ssid=rk-elsewhere}" "" --security none
  # The network answers, with another security than the profile's: the
  # outcome names both.
  row mismatch-open-profile reject "$psk_ap
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP" "" --security none
  ROW_DETAIL[mismatch-open-profile]="The network in the air uses WPA2-PSK; the profile uses no security."
  row mismatch-wpa2-profile reject "$base" "" --security wpa2-psk --psk-file "$SECRETS/psk"
  ROW_DETAIL[mismatch-wpa2-profile]="The network in the air uses no security; the profile uses WPA2-PSK."
  # "ANY" joins the open network that shows its name, not the one with
  # security nor the hidden one beside it (three networks on one radio).
  row any-ssid connect "$base
bss=${AP_IF}_1
ssid=rk-locked
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
wpa_passphrase=$PSK_TEXT
bss=${AP_IF}_2
ssid=rk-hidden
ignore_broadcast_ssid=1" 'key_mgmt=NONE' --security none
  ROW_SSID[any-ssid]=ANY
  # The profile's IP record: a static address, through NetworkManager only.
  row static-ip connect "$base" "" --security none
  ROW_SETUP[static-ip]=make_static
  # The outcome wlan-cli connect reports (under NetworkManager, from the
  # events of its wpa_supplicant).
  WHY=([wpa2-psk-wrong-psk]=wrong-psk [peap-wrong-password]=eap-wrong-password
    [peap-untrusted-server]=eap-server-untrusted [tls-untrusted-server]=eap-server-untrusted
    [not-in-range]=not-in-range [mismatch-open-profile]=security-mismatch
    [mismatch-wpa2-profile]=security-mismatch)
}

thumbprint() { cat "${1%.pem}.sha1"; }

# Gives profile NAME the static address through its exported IP record
# (nothing in the window or wlan-cli sets one; an imported profile can).
make_static() { # NAME
  local file="$RK_WORK/static-$1.json"
  cli profiles export "$file" "$1" >/dev/null || return 1
  python3 - "$file" "$STATIC_ADDRESS" <<'PY' || return 1
import ipaddress, json, sys
path, address = sys.argv[1], sys.argv[2]
def record(text):  # the record's u32: the octets in order, read little-endian
    return int.from_bytes(ipaddress.IPv4Address(text).packed, "little")
document = json.load(open(path))
gateway = address.rsplit(".", 1)[0] + ".1"
for profile in document["profiles"]:
    profile.update(bChangeCurrentIP=1, IPSettingEnabled=1, DHCPEnabled=0, IP1=record(address),
                   IPMask1=record("255.255.255.0"), Gateway1=record(gateway), DNS1=record(gateway))
json.dump(document, open(path, "w"))
PY
  cli profiles import "$file" --replace >/dev/null
}

declare -A AP_CONF STA_NET EXPECT PROFILE_ARGS WHY ROW_SSID ROW_SETUP ROW_DETAIL
row() { # NAME EXPECT AP_CONF STA_NET PROFILE_OPTIONS...
  local name="$1"
  ROWS+=("$name")
  EXPECT[$name]="$2"
  AP_CONF[$name]="$3"
  STA_NET[$name]="$4"
  shift 4
  PROFILE_ARGS[$name]="$(printf '%q ' "$@")"
}

# --- the station's owner: wpa_supplicant alone, no network of its own
# run-vm.sh makes them in the results share; made here when it could not.
CERTS="${RK_SHARE:-$RK_WORK}/certs"
owner_start() {
  bash "$RK_DIR/make-certs.sh" "$CERTS" >/dev/null || exit 1
  cat >"$RK_WORK/eap_users" <<'USERS'
*	PEAP,TTLS,TLS
"rk-user"	MSCHAPV2,TTLS-PAP,TTLS-CHAP,TTLS-MSCHAP,TTLS-MSCHAPV2	"rk-password"	[2]
USERS
  # The utility's certificate stores: the trusted roots, and the client's.
  mkdir -p "$CERTS/roots" "$CERTS/my"
  cp "$CERTS/ca.pem" "$CERTS/rogue-ca.pem" "$CERTS/roots/"
  cp "$CERTS/client.pem" "$CERTS/client.key" "$CERTS/my/"
  export WLANUTIL_CERT_ROOT="$CERTS/roots" WLANUTIL_CERT_MY="$CERTS/my"
  if [ "${RK_OWNER:-wpa}" = nm ]; then
    nm_start
    return
  fi
  # Scans cover the access points' channels only: under emulation a scan of
  # every channel takes about 4 s, on each connect alike.
  sta_start owner <<<"freq_list=2412 2437 2462 5180" || exit 1
  wait_for 10 test -S "$WPAS_CTRL/$STA" || { log "no control socket for $STA"; exit 1; }
}
owner_stop() {
  if [ "${RK_OWNER:-wpa}" = nm ]; then
    kill_pidfile "$RK_WORK/NetworkManager.pid"
    kill_pidfile "$RK_WORK/wpas-dbus.pid"
  else
    sta_stop owner
  fi
}

# NetworkManager owning wlan0, without systemd: udevd (it ignores devices udev
# has not announced), a system bus, wpa_supplicant on D-Bus, then
# NetworkManager with a private configuration that manages wlan0 only.
nm_start() {
  /lib/systemd/systemd-udevd --daemon
  udevadm trigger --action=add --subsystem-match=net --subsystem-match=ieee80211 \
    --subsystem-match=rfkill
  udevadm settle -t 20
  dbus-daemon --system --fork --nopidfile || { log "dbus-daemon failed"; exit 1; }
  # shellcheck disable=SC2046
  wpa_supplicant -B -u -s $(verbose_flag) -O "$WPAS_CTRL" -P "$RK_WORK/wpas-dbus.pid" -f "$RK_WORK/wpas-dbus.log" -t
  mkdir -p "$RK_WORK/nm-connections"
  cat >"$RK_WORK/NetworkManager.conf" <<CONF
[main]
plugins=keyfile
dhcp=internal
auth-polkit=false
[keyfile]
path=$RK_WORK/nm-connections
unmanaged-devices=except:interface-name:$STA
[device]
wifi.scan-rand-mac-address=no
[connection]
ipv4.dhcp-timeout=20
CONF
  NetworkManager --debug --config="$RK_WORK/NetworkManager.conf" >"$RK_WORK/NetworkManager.log" 2>&1 &
  echo $! >"$RK_WORK/NetworkManager.pid"
  wait_for 60 sh -c "nmcli -t -f DEVICE,STATE dev 2>/dev/null | grep -q '^$STA:disconnected'" ||
    { log "NetworkManager did not take $STA"; exit 1; }
  # A connection wants an address before it counts.
  dhcp_serve 169.254.77
}

# A DHCP server on the access points' interface handing out link-local
# addresses (never routed, inside the VM).
dhcp_serve() { # FIRST_THREE_OCTETS
  ip addr add "$1.1/24" dev "$AP_IF"
  cat >"$RK_WORK/udhcpd.conf" <<CONF
start $1.100
end $1.150
interface $AP_IF
lease_file $RK_WORK/udhcpd.leases
pidfile $RK_WORK/udhcpd.pid
opt subnet 255.255.255.0
CONF
  : >"$RK_WORK/udhcpd.leases"
  busybox udhcpd "$RK_WORK/udhcpd.conf"
}
nm_lists_ssid() { # SSID: asks NetworkManager for a scan, waits until it lists SSID
  nmcli dev wifi rescan ssid "$1" >/dev/null 2>&1
  wait_for 20 sh -c "nmcli -t -f SSID dev wifi list --rescan no 2>/dev/null | grep -qx '$1'" ||
    log "NetworkManager does not list $1"
}
wpa() { wpa_cli -p "$WPAS_CTRL" -i "$STA" "$@"; }
link_ssid() { iw dev "$STA" link | sed -n 's/^\tSSID: //p'; }
link_down() { iw dev "$STA" link | grep -q '^Not connected'; }

# Connects wpa_supplicant alone with the row's network block; prints the
# seconds from SELECT_NETWORK to COMPLETED, or "-" when it did not complete.
baseline() { # NETWORK_LINES
  local id line t0 result="-"
  id=$(wpa add_network | tail -1)
  while IFS= read -r line; do
    [ -n "$line" ] && wpa set_network "$id" "${line%%=*}" "${line#*=}" >/dev/null
  done <<<"$1"
  t0=$(now)
  wpa select_network "$id" >/dev/null
  if wait_for 40 sh -c "wpa_cli -p '$WPAS_CTRL' -i '$STA' status | grep -q '^wpa_state=COMPLETED'"; then
    result=$(since "$t0")
  fi
  wpa remove_network "$id" >/dev/null
  wait_for 10 link_down
  echo "$result"
}

# wpa-s: wpa_supplicant alone, SELECT_NETWORK to COMPLETED; ours: the whole
# wlan-cli connect run (start, library load, apply, polling every 250 ms);
# attempt: our attempt's own steps, commit to connected, as its outcome tells.
connect_table_header() {
  printf '%-22s %-8s %-22s %-6s %-6s %-7s %-6s %-6s %s\n' mode expected result wpa-s ours \
    attempt ratio a-ratio verdict
}

# Refusals the adapter library has logged so far (its logs are under WLANUTIL_HOME).
refusal_count() { cat $(find "$WLANUTIL_HOME" -name '*.log' -o -name '*.txt') /dev/null | grep -c 'refused the connection'; }

# The named top-level fields of a JSON object on one line; one python3 start
# is a good part of a second under emulation.
json_fields() {
  python3 -c 'import json,sys; d=json.load(sys.stdin); print(*(d.get(k, "") for k in sys.argv[1:]))' "$@"
}
# The reason of the outcome in wlan-cli --json connect's answer, and the
# seconds its steps took.
outcome_reason() {
  python3 -c 'import json,sys
o = json.load(sys.stdin).get("outcome", {})
print(o.get("reason", "-"), "%.1f" % (sum(o.get("durations", {}).values()) / 1000))' \
    2>/dev/null || echo - -
}

json_detail() {
  python3 -c 'import json,sys; print(json.load(sys.stdin).get("outcome", {}).get("detail", ""))' \
    2>/dev/null
}

connect_row() { # NAME
  local name="$1" tag="${1//[^A-Za-z0-9]/_}" base="-" ours rc t0 outcome verdict=ok ratio="-"
  local reason attempt a_ratio="-"
  local -a options
  eval "options=(${PROFILE_ARGS[$name]})"
  if ! ap_start "$tag" "$AP_IF" <<<"${AP_CONF[$name]}"; then
    printf '%-22s %-8s %-10s\n' "$name" "${EXPECT[$name]}" ap-failed
    FAILED=$((FAILED + 1)); FAILED_NAMES+=("$name"); return
  fi
  [ -n "${STA_NET[$name]}" ] && [ "${RK_OWNER:-wpa}" = wpa ] && base=$(baseline "${STA_NET[$name]}")
  cli profiles add "p-$tag" --ssid "${ROW_SSID[$name]:-rk-net}" "${options[@]}" \
    >"$RK_WORK/cli-$tag.txt" 2>&1 ||
    { verdict=FAIL; log "profiles add failed: $(cat "$RK_WORK/cli-$tag.txt")"; }
  [ -z "${ROW_SETUP[$name]:-}" ] || "${ROW_SETUP[$name]}" "p-$tag" >>"$RK_WORK/cli-$tag.txt" 2>&1 ||
    { verdict=FAIL; log "${ROW_SETUP[$name]} failed"; }
  local timeout=30
  [ "${EXPECT[$name]}" = reject ] && timeout=20
  # NetworkManager lets 802.1X try for about 25 s before it gives up.
  [ "${RK_OWNER:-wpa}" = nm ] && [[ "$name" == *-wrong-password || "$name" == *-untrusted-server ]] &&
    timeout=40
  # A user's network has been in NetworkManager's list for long; one just
  # started is not until NetworkManager's next scan, which takes seconds
  # under emulation and would count against the refusal's time.
  [ "${RK_OWNER:-wpa}" = nm ] && [[ "$name" == *-wrong-psk ]] && nm_lists_ssid rk-net
  local refusals
  refusals=$(refusal_count)
  t0=$(now)
  cli --json connect "p-$tag" --timeout "$timeout" >"$RK_WORK/connect-$tag.json" \
    2>>"$RK_WORK/cli-$tag.txt"
  rc=$?
  ours=$(since "$t0")
  cat "$RK_WORK/connect-$tag.json" >>"$RK_WORK/cli-$tag.txt"
  read -r reason attempt < <(outcome_reason <"$RK_WORK/connect-$tag.json")
  if [ "$rc" -eq 0 ]; then outcome=connected; else outcome="$reason/$rc"; fi
  if [ "${EXPECT[$name]}" = connect ]; then
    [ "$rc" -eq 0 ] && [ "$(link_ssid)" = rk-net ] || verdict=FAIL
    # The Card Status fields against the kernel's own view.
    local bssid
    local status_ssid status_bssid status_channel
    read -r status_ssid status_bssid status_channel < <(cli --json status 2>/dev/null |
      json_fields ssid bssid channel)
    bssid=$(iw dev "$STA" link | sed -n 's/^Connected to \([0-9a-f:]*\).*/\1/p' | tr 'a-f:' 'A-F-')
    [ "$status_ssid" = rk-net ] || { verdict=FAIL; log "status SSID differs"; }
    [ "$status_bssid" = "$bssid" ] || { verdict=FAIL; log "status BSSID differs"; }
    [ "$status_channel" = 6 ] || { verdict=FAIL; log "status channel differs"; }
    if [ "${RK_OWNER:-wpa}" = nm ]; then
      # NetworkManager's DHCP client gives the address: the status shows the same.
      local address
      wait_for 30 sh -c "ip -4 -o addr show $STA | grep -q inet"
      address=$(ip -4 -o addr show "$STA" | awk '{print $4}' | cut -d/ -f1)
      sleep 1
      [ -n "$address" ] && [ "$(cli --json status | json_fields ipAddress)" = "$address" ] ||
        { verdict=FAIL; log "status address differs from ip's ($address)"; }
      [ "$name" != static-ip ] || [ "$address" = "$STATIC_ADDRESS" ] ||
        { verdict=FAIL; log "the address is $address, not the profile's $STATIC_ADDRESS"; }
    fi
    if [ "$base" != "-" ]; then
      ratio=$(awk -v a="$ours" -v b="$base" 'BEGIN { printf "%.1f", a / b }')
      a_ratio=$(awk -v a="$attempt" -v b="$base" 'BEGIN { printf "%.1f", a / b }')
    fi
  else
    [ "$rc" -eq 4 ] && ! [ "$(link_ssid)" = rk-net ] || verdict=FAIL
    # A refused key is told at once, not at the end of --timeout.
    [[ "$name" != *-wrong-psk ]] || awk -v s="$ours" 'BEGIN { exit !(s < 10) }' ||
      { verdict=FAIL; log "a wrong key took ${ours} s to be reported"; }
    [ "$outcome" = "${WHY[$name]}/4" ] || { verdict=FAIL; log "outcome is not ${WHY[$name]}"; }
    # Nothing refuses a network that is not there, or one the owner never
    # tries because its security differs.
    [ "$name" = not-in-range ] || [ -n "${ROW_DETAIL[$name]:-}" ] ||
      [ "$(refusal_count)" -gt "$refusals" ] ||
      { verdict=FAIL; log "no refusal in the library's log"; }
    [ -z "${ROW_DETAIL[$name]:-}" ] ||
      [[ "$(json_detail <"$RK_WORK/connect-$tag.json")" == *"${ROW_DETAIL[$name]}"* ]] ||
      { verdict=FAIL; log "the outcome does not say: ${ROW_DETAIL[$name]}"; }
  fi
  cli disconnect >>"$RK_WORK/cli-$tag.txt" 2>&1
  wait_for 10 link_down || { verdict=FAIL; log "still connected after wlan-cli disconnect"; }
  cli profiles remove "p-$tag" >/dev/null 2>&1
  ap_stop "$tag"
  if [ "$verdict" = ok ]; then PASSED=$((PASSED + 1)); else
    FAILED=$((FAILED + 1)); FAILED_NAMES+=("$name"); fi
  printf '%-22s %-8s %-22s %-6s %-6s %-7s %-6s %-6s %s\n' "$name" "${EXPECT[$name]}" "$outcome" \
    "$base" "$ours" "$attempt" "$ratio" "$a_ratio" "$verdict"
}

check() { # NAME COMMAND...
  local name="$1"
  shift
  if "$@"; then
    printf '%-22s %s\n' "$name" ok; PASSED=$((PASSED + 1))
  else
    printf '%-22s %s\n' "$name" FAIL; FAILED=$((FAILED + 1)); FAILED_NAMES+=("$name")
  fi
}

# Switching from one network to another while connected, without a
# disconnect first: three networks on one radio, joined in turn by
# `wlan-cli connect` (WPA2 -> open -> WPA2 -> another WPA2).
switch_checks() {
  echo
  ap_start switch "$AP_IF" <<<"hw_mode=g
channel=6
ssid=rk-sw-wpa2
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
wpa_passphrase=$PSK_TEXT
bss=${AP_IF}_1
ssid=rk-sw-open
bss=${AP_IF}_2
ssid=rk-sw-wpa2b
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
wpa_passphrase=$PSK_TEXT" || { FAILED=$((FAILED + 1)); FAILED_NAMES+=("switch: ap"); return; }
  cli profiles add p-sw-wpa2 --ssid rk-sw-wpa2 --security wpa2-psk --psk-file "$SECRETS/psk" \
    >/dev/null 2>&1
  cli profiles add p-sw-open --ssid rk-sw-open --security none >/dev/null 2>&1
  cli profiles add p-sw-wpa2b --ssid rk-sw-wpa2b --security wpa2-psk --psk-file "$SECRETS/psk" \
    >/dev/null 2>&1
  switch_to p-sw-wpa2 rk-sw-wpa2 >/dev/null
  check "switch: WPA2 to open" switch_to p-sw-open rk-sw-open
  check "switch: open to WPA2" switch_to p-sw-wpa2 rk-sw-wpa2
  check "switch: WPA2 to WPA2" switch_to p-sw-wpa2b rk-sw-wpa2b
  cli disconnect >/dev/null 2>&1
  wait_for 10 link_down
  cli profiles remove p-sw-wpa2 >/dev/null 2>&1
  cli profiles remove p-sw-open >/dev/null 2>&1
  cli profiles remove p-sw-wpa2b >/dev/null 2>&1
  ap_stop switch
}

switch_to() { # PROFILE SSID: connects, and the kernel's link is then SSID's
  local t0 rc
  t0=$(now)
  cli connect "$1" --timeout 30 >>"$RK_WORK/cli-switch.txt" 2>&1
  rc=$?
  echo "  connect $1: exit $rc in $(since "$t0") s, link $(link_ssid)"
  [ "$rc" -eq 0 ] && [ "$(link_ssid)" = "$2" ]
}

# An open network that encrypts (OWE): the survey names it, and
# `connect --ssid` says clearly that a profile cannot hold it.
owe_checks() {
  echo
  ap_start owe "$AP_IF" <<<"hw_mode=g
channel=11
ssid=rk-owe
wpa=2
wpa_key_mgmt=OWE
rsn_pairwise=CCMP
ieee80211w=2" || { FAILED=$((FAILED + 1)); FAILED_NAMES+=("OWE: ap"); return; }
  check "scan: OWE row" test "$(survey_word rk-owe)" = OWE
  check "OWE: connect --ssid refused" owe_refused
  ap_stop owe
}

owe_refused() {
  cli connect --ssid rk-owe --timeout 5 >"$RK_WORK/cli-owe.txt" 2>&1 && return 1
  grep -q 'uses OWE, which a profile cannot hold' "$RK_WORK/cli-owe.txt"
}

# A WPA2 network on 5 GHz channel 36 while the card is idle on 2.4 GHz: the
# survey lists it and `connect --ssid` joins it.
five_checks() {
  echo
  ap_start five "$AP_IF" <<<"hw_mode=a
channel=36
ssid=rk-five
wpa=2
wpa_key_mgmt=WPA-PSK
rsn_pairwise=CCMP
wpa_passphrase=$PSK_TEXT" || { FAILED=$((FAILED + 1)); FAILED_NAMES+=("5 GHz: ap"); return; }
  check "5 GHz: scan lists it" test "$(survey_word rk-five)" = WPA2-PSK
  check "5 GHz: connect --ssid" join_five
  cli disconnect >/dev/null 2>&1
  wait_for 10 link_down
  cli profiles remove rk-five >/dev/null 2>&1
  ap_stop five
}

join_five() {
  local t0 rc
  t0=$(now)
  cli connect --ssid rk-five --psk-file "$SECRETS/psk" --timeout 30 >"$RK_WORK/cli-five.txt" 2>&1
  rc=$?
  echo "  connect --ssid rk-five: exit $rc in $(since "$t0") s, $(iw dev "$STA" link | grep -o 'freq: [0-9]*')"
  [ "$rc" -eq 0 ] && [ "$(link_ssid)" = rk-five ] && iw dev "$STA" link | grep -q 'freq: 5180'
}

# The station phy's soft block as the kernel holds it (sysfs, so no rfkill tool
# is needed); fails when the phy has no switch, so neither state passes by default
radio_soft_block_is() { # 0|1
  local soft
  for soft in /sys/class/net/"$STA"/phy80211/rfkill*/soft; do
    [ -r "$soft" ] && [ "$(cat "$soft")" = "$1" ] && return 0
  done
  return 1
}

survey_word() { # SSID: the Encryption column of the network's Site Survey row
  local tries
  for tries in 1 2 3 4 5 6; do
    cli --json scan 2>/dev/null | python3 -c '
import json, sys
for row in json.load(sys.stdin):
    if row.get("ssid") == sys.argv[1]: print(row.get("encryption", "")); break' "$1" | grep . && return
    sleep 2
  done
}

# As a user outside the control socket's group: the connection fails and
# the library's log names the right that is missing.
missing_right() {
  local home="$RK_WORK/nobody-home"
  mkdir -p "$home/runtime" && chown -R nobody: "$home" && chmod 0700 "$home/runtime"
  cli profiles add p-open --ssid rk-open --security none >/dev/null 2>&1
  cp -r "$WLANUTIL_HOME/." "$home/" && chown -R nobody: "$home"
  if setpriv --reuid=nobody --regid=nogroup --clear-groups \
       env WLANUTIL_HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
       "$WLAN_CLI" --backend linux connect p-open --timeout 5 >"$RK_WORK/nobody.txt" 2>&1; then
    return 1
  fi
  link_down && grep -rq "needs membership of group" "$home"
}

# Without NetworkManager a static address is refused, and the library's log
# says so; the connection itself goes on.
static_refused() {
  cli profiles add p-static --ssid rk-open --security none >/dev/null 2>&1
  make_static p-static || return 1
  cli connect p-static --timeout 20 >"$RK_WORK/cli-static.txt" 2>&1
  local logged=1
  # shellcheck disable=SC2046
  grep -qs "Static address on $STA refused: wpa_supplicant alone" \
    $(find "$WLANUTIL_HOME" -name '*.log' -o -name '*.txt') && logged=0
  cli disconnect >/dev/null 2>&1
  cli profiles remove p-static >/dev/null 2>&1
  return "$logged"
}

extra_checks() {
  echo
  ap_start sae "$AP_IF" <<<"hw_mode=g
channel=11
ssid=rk-sae
wpa=2
wpa_key_mgmt=SAE
rsn_pairwise=CCMP
ieee80211w=2
sae_password=$PSK_TEXT" || return
  check "scan: WPA3-SAE row" test "$(survey_word rk-sae)" = WPA3-SAE
  ap_stop sae
  ap_start radio "$AP_IF" <<<"hw_mode=g
channel=1
ssid=rk-open" || return
  check "missing right" missing_right
  check "static IP: refused, logged" static_refused
  check "frames: as iw counts them" frames_agree
  cli radio off >/dev/null 2>&1
  check "radio off: rfkill" wait_for 5 radio_soft_block_is 1
  cli radio on >/dev/null 2>&1
  check "radio on: rfkill" wait_for 5 radio_soft_block_is 0
  ap_stop radio
  check "ad hoc: joined" adhoc_joins
}

# The frames the card reports sent and received against iw's station dumps,
# over 20 raw frames each way (one namespace holds both ends, so IP traffic
# between them would never take the air): sent as the station counts its
# frames to the access point, received as the access point counts its frames
# to the station (the station's own receive count takes in the beacons).
frames_agree() {
  cli profiles add p-frames --ssid rk-open --security none >/dev/null 2>&1
  cli connect p-frames --timeout 30 >/dev/null 2>&1 || return 1
  sleep 3  # what the link's coming up sends (IPv6 neighbour discovery) goes first
  local station="$RK_WORK/station-dump" card="$RK_WORK/monitor.json" sums verdict=1
  { iw dev "$STA" station dump; iw dev "$AP_IF" station dump; } >"$station.before"
  cli --json monitor --interval 1 --count 10 >"$card" 2>&1 &
  local monitor=$!
  sleep 3
  python3 - "$STA" "$AP_IF" <<'PY'
import socket, sys, time
def mac(name):
    return bytes.fromhex(open("/sys/class/net/%s/address" % name).read().strip().replace(":", ""))
station, access_point = sys.argv[1], sys.argv[2]
for source, target in ((station, access_point), (access_point, station)):
    with socket.socket(socket.AF_PACKET, socket.SOCK_RAW) as s:
        s.bind((source, 0))
        for _ in range(20):
            s.send(mac(target) + mac(source) + b"\x88\xb5" + b"frame count".ljust(46, b"\0"))
            time.sleep(0.02)
PY
  wait "$monitor"
  { iw dev "$STA" station dump; iw dev "$AP_IF" station dump; } >"$station.after"
  sums=$(python3 - "$card" "$station.before" "$station.after" <<'PY'
import json, re, sys
samples = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
def counts(path):
    # the station's frames to the access point, then the access point's to the station
    return [int(n) for n in re.findall(r"tx packets:\s*(\d+)", open(path).read())[:2]]
before, after = counts(sys.argv[2]), counts(sys.argv[3])
print(sum(s["framesTx"] for s in samples), sum(s["framesRx"] for s in samples),
      after[0] - before[0], after[1] - before[1])
PY
)
  echo "frames (card sent, received; iw station to AP, AP to station): $sums"
  local -a n
  read -r -a n <<<"$sums"
  # The card counts at the interface, iw per station; a frame or two of the
  # link's own may fall between the two reads.
  [ "${#n[@]}" -eq 4 ] && [ "${n[2]}" -ge 20 ] && [ "${n[3]}" -ge 20 ] &&
    [ $((n[0] - n[2])) -le 2 ] && [ $((n[2] - n[0])) -le 2 ] &&
    [ $((n[1] - n[3])) -le 2 ] && [ $((n[3] - n[1])) -le 2 ] && verdict=0
  cli disconnect >/dev/null 2>&1
  cli profiles remove p-frames >/dev/null 2>&1
  return "$verdict"
}

# A second station starts an open ad hoc network on the access points'
# radio (mac80211_hwsim has IBSS); wlan-cli joins it through wpa_supplicant.
adhoc_joins() {
  cat >"$RK_WORK/wpas-peer.conf" <<CONF
ctrl_interface=DIR=$RK_WORK/peer-ctrl
ap_scan=2
network={
ssid="rk-adhoc"
mode=1
frequency=2437
key_mgmt=NONE
}
CONF
  wpa_supplicant -B -t -D nl80211 -i "$AP_IF" -c "$RK_WORK/wpas-peer.conf" \
    -P "$RK_WORK/wpas-peer.pid" -f "$RK_WORK/wpas-peer.log" || return 1
  local joined=1
  if wait_for 20 sh -c "iw dev $AP_IF link | grep -q 'Joined IBSS'"; then
    cli profiles add p-adhoc --ssid rk-adhoc --security none --adhoc >/dev/null 2>&1
    cli connect p-adhoc --timeout 40 >"$RK_WORK/cli-adhoc.txt" 2>&1 &&
      iw dev "$STA" info | grep -q 'type IBSS' && iw dev "$STA" link | grep -q 'Joined IBSS' &&
      joined=0
    cli disconnect >/dev/null 2>&1
    cli profiles remove p-adhoc >/dev/null 2>&1
  else
    log "the peer did not start the ad hoc network"
  fi
  kill_pidfile "$RK_WORK/wpas-peer.pid"
  return "$joined"
}

# A process of ours killed with SIGKILL while connected leaves NetworkManager
# in charge: the device stays managed, its autoconnect untouched, the link up.
kill_check() {
  echo
  ap_start kill "$AP_IF" <<<"hw_mode=g
channel=6
ssid=rk-net" || return
  cli profiles add p-kill --ssid rk-net --security none >/dev/null 2>&1
  cli connect p-kill --timeout 40 >/dev/null 2>&1 &
  local pid=$!
  wait_for 40 sh -c "iw dev $STA link | grep -q 'SSID: rk-net'"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 3
  check "SIGKILL: still managed" sh -c "nmcli -g GENERAL.STATE dev show $STA | grep -q '(connected)'"
  check "SIGKILL: autoconnect on" sh -c "nmcli -g GENERAL.AUTOCONNECT dev show $STA | grep -q yes"
  check "SIGKILL: link up" sh -c "iw dev $STA link | grep -q 'SSID: rk-net'"
  cli disconnect >/dev/null 2>&1
  check "disconnect after" wait_for 15 link_down
  ap_stop kill
}

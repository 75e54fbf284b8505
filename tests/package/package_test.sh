#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, checks its contents
# and metadata, unpacks it into a throw-away root and runs the companion from
# there. Usage: package_test.sh BUILD_FOLDER APPSTREAM_ID
set -euo pipefail
build=$1
appstream_id=$2

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

# Metadata: dependencies computed from the binaries, not written by hand.
info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = wlanutility ] || fail "package name: $(field Package)"
depends=$(field Depends)
for library in libc6 libqt6widgets6 libqt6dbus6 libssl3 libqrencode4 libsecret-1-0 libglib2.0-0 libsqlite3-0 libnl-genl-3-200; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q '^ Description: ' <<<"$info" || fail "no description"

# Contents.
dpkg-deb --contents "$deb" >"$work/contents"
expected=(
  ./usr/bin/wlanutility ./usr/bin/wlan-cli
  ./usr/lib/wlanutility/wlanutility ./usr/lib/wlanutility/wlan-cli
  ./usr/lib/wlanutility/libraduru.so
  ./usr/share/applications/wlanutility.desktop
  ./usr/share/icons/hicolor/scalable/apps/wlanutility.svg
  "./usr/share/metainfo/$appstream_id.metainfo.xml"
  ./usr/share/man/man1/wlanutility.1.gz ./usr/share/man/man1/wlan-cli.1.gz
  ./usr/share/bash-completion/completions/wlan-cli
  ./usr/share/doc/wlanutility/copyright ./usr/share/doc/wlanutility/changelog.gz
)
for path in "${expected[@]}"; do
  grep -q " $path\( -> .*\)\?$" "$work/contents" || fail "the package lacks $path"
done
# Nothing of the build or the tests rides along.
if grep -E 'test_|gtest|/include/|\.a$' "$work/contents"; then fail "stray files in the package"; fi

root=$work/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/wlanutility.desktop" ||
  fail "desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$appstream_id.metainfo.xml" ||
  fail "metainfo does not validate"
for page in wlanutility wlan-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page $page: $warnings"
done
# lintian refuses nothing but errors here; its warnings are printed for the reader.
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" || fail "lintian reports errors"

# The unpacked programs run from their own root with their own library.
for program in wlanutility wlan-cli; do
  if ldd "$root/usr/lib/wlanutility/$program" | grep 'not found'; then
    fail "$program misses a library"
  fi
done
export WLANUTIL_HOME=$work/home
cli=$root/usr/bin/wlan-cli
# Read whole, not piped into grep -q: grep stops at the first match, and under
# pipefail the help text's writer then dies of SIGPIPE and fails the line.
"$cli" --help >"$work/help" || fail "wlan-cli --help"
grep -q '^Usage: wlan-cli' "$work/help" || fail "wlan-cli --help printed no usage"
"$cli" status >"$work/status" || { cat "$work/status"; fail "wlan-cli status"; }
grep -q 'SSID' "$work/status" || { cat "$work/status"; fail "wlan-cli status printed no SSID line"; }

# Completion: commands, and stored profile names (one with a space) from the card.
"$cli" profiles add "Home Net" --ssid HomeNet --security none >/dev/null ||
  fail "could not store a profile"
complete_line() {
  # shellcheck disable=SC1091
  (source "$root/usr/share/bash-completion/completions/wlan-cli"
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _wlan_cli
    printf '%s\n' "${COMPREPLY[@]}")
}
[ "$(complete_line prof)" = profiles ] || fail "completion of a command: $(complete_line prof)"
# Quoted as it is typed: one word for the shell.
[ "$(complete_line profiles show H)" = 'Home\ Net' ] ||
  fail "completion of a profile name: $(complete_line profiles show H)"
[ "$(complete_line profiles add x --security wpa2)" = "wpa2-psk
wpa2" ] || fail "completion of a --security value: $(complete_line profiles add x --security wpa2)"
echo "package checked"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named on
# the command line; does nothing when they are all present.
set -euo pipefail
packages=("$@"
  cmake ninja-build g++ clang libclang-rt-14-dev clang-tidy pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libssl-dev openssl libsqlite3-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-private-dev qt6-svg-dev fonts-liberation xvfb xauth dbus trayer
  libnl-genl-3-dev libsystemd-dev libqrencode-dev libxcb1-dev
  dpkg-dev lintian desktop-file-utils appstream man-db weston qt6-wayland
  libsecret-1-dev gnome-keyring libsecret-tools
  at-spi2-core python3-dbus python3-dbusmock
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

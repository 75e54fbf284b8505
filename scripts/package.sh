#!/usr/bin/env bash
# Installs what is needed, builds the programs and makes the Debian package
# build/release/package/wlanutility_<version>_<arch>.deb, its dependencies
# computed from the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target wlanutility wlan-cli raduru wlan_package_documents
cpack -G DEB --config build/release/CPackConfig.cmake -B build/release/package
ls build/release/package/*.deb

#!/usr/bin/env bash
# Installs what is needed, builds, and shows the card's status on the
# built-in virtual card through the command-line companion. Arguments are
# passed to wlan-cli in place of "status" (e.g. scripts/run.sh scan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target wlan-cli

if (($#)); then
  exec build/release/wlan-cli "$@"
fi
exec build/release/wlan-cli status

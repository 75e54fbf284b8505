#!/usr/bin/env bash
# Installs what is needed, builds, and opens the utility's window on the
# built-in virtual card. Without a display it says so and shows the card's
# status through the command-line companion instead. Arguments are passed to
# the companion in place of opening the window (e.g. scripts/run.sh scan).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target wlanutility wlan-cli

if (($#)); then
  exec build/release/wlan-cli "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on; the card's status from the companion instead:"
  exec build/release/wlan-cli status
fi
exec build/release/wlanutility

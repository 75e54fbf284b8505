#!/usr/bin/env bash
# Prints the C++ files changed since main last landed upstream, committed or
# not, one per line: none in a clone of main as it landed. Every C++ file of
# the tree when that cannot be told (no upstream branch to compare with).
# WLAN_CHECK_BASE names another commit to compare with.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${WLAN_CHECK_BASE:-}
if [ -z "$base" ]; then
  upstream=$(git rev-parse -q --verify '@{upstream}' 2>/dev/null || true)
  [ -n "$upstream" ] && base=$(git merge-base HEAD "$upstream" 2>/dev/null || true)
fi
if [ -z "$base" ]; then
  git ls-files '*.cpp' '*.h'
  exit 0
fi
{
  git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
  git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sort -u | sed '/^$/d'

#!/usr/bin/env bash
# Prints the C++ files changed since main last landed upstream (committed or
# not), one per line, or every C++ file of the tree when that cannot be told
# (no upstream, or nothing to compare with).
# WLAN_CHECK_BASE names another commit to compare with.
set -euo pipefail
cd "$(dirname "$0")/.."
all() { git ls-files '*.cpp' '*.h'; }
base=${WLAN_CHECK_BASE:-}
if [ -z "$base" ]; then
  base=$(git rev-parse -q --verify '@{upstream}' 2>/dev/null || true)
  [ -n "$base" ] && base=$(git merge-base HEAD "$base" 2>/dev/null || true)
fi
if [ -z "$base" ]; then
  all
  exit 0
fi
changed=$({
  git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
  git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | sort -u)
if [ -z "$changed" ] && [ "$(git rev-parse HEAD)" = "$(git rev-parse "$base")" ]; then
  all
else
  printf '%s\n' "$changed" | sed '/^$/d'
fi

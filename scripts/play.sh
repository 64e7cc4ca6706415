#!/usr/bin/env bash
# Builds the release game and runs it; every argument goes to the game (e.g. --headless ...).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh"
# Build in a subshell so relative paths among the arguments still mean the caller's folder;
# build output goes to stderr so the game's own output (e.g. `prefs show`) can be piped.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j"$(nproc)") >&2
exec "$root/build/release/loadingbay" "$@"

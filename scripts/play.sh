#!/usr/bin/env bash
# Builds the release game and runs it; every argument goes to the game (e.g. --headless ...).
# Only what playing needs is built (the game and its content, no tests or benchmarks).
# LB_JOBS=N (or CMAKE_BUILD_PARALLEL_LEVEL=N) sets how many compiles run at once; every core
# by default.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${LB_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "play: LB_JOBS must be a whole number of jobs, not '$jobs'" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"
# Build in a subshell so relative paths among the arguments still mean the caller's folder;
# build output goes to stderr so the game's own output (e.g. `prefs show`) can be piped.
(cd "$root" && cmake --preset release >/dev/null &&
  cmake --build --preset release --target loadingbay -j"$jobs") >&2
exec "$root/build/release/loadingbay" "$@"

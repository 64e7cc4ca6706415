#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy (a small set of checks the tree keeps clean;
# every finding is an error) over the native sources of the game, the runtime, the backends and
# the shells (the tests, benchmarks and fuzz targets are left to the compiler's warnings), using
# the compile commands of a build.
#   scripts/tidy.sh [BUILD_DIR]     default build/asan (configured by scripts/test.sh)
# The browser-only sources (platform/web/, app/web_*) need emscripten's headers and are left out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${1:-build/asan}
tool=${CLANG_TIDY:-}
if [[ -z "$tool" ]]; then
  for candidate in clang-tidy-14 clang-tidy; do
    if command -v "$candidate" >/dev/null; then tool=$candidate; break; fi
  done
fi
if [[ -z "$tool" ]]; then
  echo "tidy: no clang-tidy; scripts/install-deps.sh installs it" >&2
  exit 2
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "tidy: no $build/compile_commands.json; configure that build first (cmake --preset asan)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files '*.cpp' | grep -v -e '^platform/web/' -e '^app/web_' -e '^tests/' -e '^bench/' -e '^fuzz/')
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build's flags are g++'s; clang only needs to be told to pass over the ones it lacks.
if ! printf '%s\0' "${files[@]}" |
     xargs -0 -P "$jobs" -n 8 "$tool" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1; then
  grep -E 'error:|warning:' "$log" | sort -u >&2 || cat "$log" >&2
  echo "tidy: findings above (checks in .clang-tidy)" >&2
  exit 1
fi
echo "tidy: ${#files[@]} files are clean"

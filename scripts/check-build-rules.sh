#!/usr/bin/env bash
# Every build rule writes files of its own (tools/check_build_writes.py), in the native build
# folder given and in the browser build, configured into a scratch folder beside it when
# emscripten is installed. Run by ctest; exits 1 on a file two rules write.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=${1:?usage: check-build-rules.sh NATIVE_BUILD_DIR}

python3 "$root/tools/check_build_writes.py" "$native"

if ! command -v emcmake >/dev/null; then
  echo "emscripten is not installed: the browser build's rules are not checked"
  exit 0
fi
scratch="$native/rules-check-wasm"
if ! NODE_PATH=/usr/share/nodejs cmake -S "$root" --preset wasm -B "$scratch" >"$scratch.log" 2>&1; then
  echo "the browser build does not configure here (scripts/install-web-deps.sh; see $scratch.log):" \
       "its rules are not checked"
  exit 0
fi
python3 "$root/tools/check_build_writes.py" "$scratch"

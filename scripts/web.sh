#!/usr/bin/env bash
# Builds the browser game (the `wasm` preset, into build/wasm/) and serves it on this machine:
#   scripts/web.sh [--port N]     default 8080; 0 picks a free port
# The first line it prints is the address to open. Ctrl-C stops the server.
# On a phone: forward the port (e.g. `adb reverse tcp:8080 tcp:8080`) and open the same address;
# the page must come from 127.0.0.1/localhost or HTTPS for installing and offline play.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=8080
while (( $# )); do
  case "$1" in
    --port) port=${2:?--port takes a number}; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    -h|--help) sed -n '2,6s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-web-deps.sh"
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript optimiser needs Debian's acorn
(cd "$root" && cmake --preset wasm >/dev/null && cmake --build --preset wasm -j"$(nproc)") >&2
exec python3 "$root/tools/web_serve.py" "$root/build/wasm/web" --port "$port"

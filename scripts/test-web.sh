#!/usr/bin/env bash
# The browser build's end-to-end tests: installs what they need (scripts/install-web-deps.sh,
# playwright-core from npm into tests/web/node_modules, no browser download: Debian's chromium
# is used), builds the `wasm` preset, serves build/wasm/web on a free port and runs
# tests/web/*.test.mjs in headless chromium as a 360x640 phone at device scale 3.
# Screenshots land in build/wasm/web-test/. Extra arguments go to `node --test`
# (e.g. --test-name-pattern=offline). Ends with the sizes of what the first frame needs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-web-deps.sh"
export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript optimiser needs Debian's acorn
(cd "$root" && cmake --preset wasm >/dev/null && cmake --build --preset wasm -j"$(nproc)")

cd "$root/tests/web"
if [[ ! -d node_modules/playwright-core ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi

serve_log=$(mktemp)
python3 "$root/tools/web_serve.py" "$root/build/wasm/web" --port 0 --quiet >"$serve_log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$serve_log"' EXIT
for _ in $(seq 100); do
  url=$(grep -o 'http://[^ ]*' "$serve_log" || true)
  [[ -n "$url" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "test-web: the server did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$url" ]] || { echo "test-web: the server did not say its address" >&2; exit 1; }

# One file at a time (Node 18, Debian 12's own, runs a single file per process anyway and has no
# --test-concurrency).
concurrency=()
node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)' && concurrency=(--test-concurrency=1)
run_file() { LB_WEB_URL="$url" LB_WEB_SHOTS="$root/build/wasm/web-test" node --test "${concurrency[@]}" "$@"; }
failed=()
for file in ./*.test.mjs; do
  run_file "$@" "$file" || failed+=("$file")
done
if ((${#failed[@]})); then
  echo "test-web: failed: ${failed[*]}" >&2
  exit 1
fi

"$root/tools/web_sizes.sh" "$root/build/wasm/web"

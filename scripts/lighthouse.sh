#!/usr/bin/env bash
# The page's Lighthouse scores as a phone's browser sees them: builds the `wasm` preset if
# needed, serves build/wasm/web on a free 127.0.0.1 port (tools/web_serve.py, compressed as a
# real server would send it) and runs Lighthouse (pinned in tools/lighthouse/package.json, from
# npm) in Debian's chromium, mobile form factor, then prints the four category scores.
#   scripts/lighthouse.sh [--dir DIR] [--json FILE]
# --dir scores another build folder (no build then); --json keeps the whole report.
# Not part of the tests: the scores depend on the machine's speed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=""
report=""
while (( $# )); do
  case "$1" in
    --dir) dir=${2:?--dir takes a folder}; shift 2 ;;
    --json) report=${2:?--json takes a file name}; shift 2 ;;
    -h|--help) sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "lighthouse.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done

"$root/scripts/install-web-deps.sh"
if [[ -z "$dir" ]]; then
  export NODE_PATH=/usr/share/nodejs  # emscripten's JavaScript optimiser needs Debian's acorn
  (cd "$root" && cmake --preset wasm >/dev/null && cmake --build --preset wasm -j"$(nproc)") >&2
  dir="$root/build/wasm/web"
fi

tools="$root/tools/lighthouse"
if [[ ! -d "$tools/node_modules/lighthouse" ]] || [[ "$tools/package-lock.json" -nt "$tools/node_modules/.package-lock.json" ]]; then
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi

work=$(mktemp -d)
server=""
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 "$root/tools/web_serve.py" "$dir" --port 0 --quiet >"$work/serve.log" &
server=$!
url=""
for _ in $(seq 100); do
  url=$(grep -o 'http://[^ ]*' "$work/serve.log" || true)
  [[ -n "$url" ]] && break
  kill -0 "$server" 2>/dev/null || { echo "lighthouse.sh: the server did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$url" ]] || { echo "lighthouse.sh: the server did not say its address" >&2; exit 1; }

CHROME_PATH=$(command -v chromium) "$tools/node_modules/.bin/lighthouse" "$url" \
  --form-factor=mobile --screenEmulation.mobile --only-categories=performance,accessibility,best-practices,seo \
  --chrome-flags="--headless=new --no-sandbox" --output=json --output-path="$work/report.json" --quiet
[[ -n "$report" ]] && cp "$work/report.json" "$report"
node -e '
  const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  for (const [id, category] of Object.entries(report.categories))
    console.log(`${category.title.padEnd(16)} ${category.score === null ? "-" : category.score.toFixed(2)}`);
  // What costs points: every scored audit short of full marks.
  const short = Object.values(report.categories).flatMap((c) => c.auditRefs)
    .filter((ref) => ref.weight > 0).map((ref) => report.audits[ref.id])
    .filter((a) => a && a.score !== null && a.score < 1);
  for (const audit of new Map(short.map((a) => [a.id, a])).values())
    console.log(`  ${audit.id} ${audit.score.toFixed(2)}: ${audit.title}${audit.displayValue ? " (" + audit.displayValue + ")" : ""}`);
' "$work/report.json"

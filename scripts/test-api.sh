#!/usr/bin/env bash
# The board's HTTP description, server/openapi.yaml, against the server itself: lints it
# (@redocly/cli), then starts loadingbay-server on free ports of 127.0.0.1 (a SQLite board, and a
# Redis board with a worker when redis-server is installed) and checks that every route answers
# as described (tests/api/contract.test.mjs) and that generated requests never get a 5xx or an
# answer outside the description (tests/api/fuzz.test.mjs, LB_API_FUZZ_SECONDS a board, 60
# unless set). The server is build/asan's unless LB_SERVER names another.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-api-deps.sh"
server=${LB_SERVER:-$root/build/asan/loadingbay-server}
if [[ -z "${LB_SERVER:-}" ]]; then
  (cd "$root" && cmake --preset asan >/dev/null && cmake --build --preset asan --target loadingbay-server -j"$(nproc)")
fi

cd "$root/tests/api"
if [[ ! -d node_modules/@redocly/cli ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
REDOCLY_TELEMETRY=off REDOCLY_SUPPRESS_UPDATE_NOTICE=true npx --no-install redocly lint --format stylish "$root/server/openapi.yaml"

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

free_port() {
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })'
}
# Waits until the board at $1 answers its health route, or the process $2 ended.
wait_up() {
  for _ in $(seq 300); do
    node -e 'fetch(process.argv[1] + "/v1/health").then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' "$1" &&
      return 0
    kill -0 "$2" 2>/dev/null || { echo "test-api: the server did not start" >&2; return 1; }
    sleep 0.1
  done
  echo "test-api: the server did not answer" >&2
  return 1
}
# The rates out of the way, so that the checks reach the routes; registrations keep their limit.
rates=(--address-rate 1000000 --submit-rate 1000000 --share-rate 1000000)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

check() {  # $1: what, then the server's arguments
  local what=$1
  shift
  local port
  port=$(free_port)
  "$server" --host 127.0.0.1 --port "$port" "${rates[@]}" "$@" 2>>"$scratch/$what.log" &
  pids+=($!)
  wait_up "http://127.0.0.1:$port" "$!" || { cat "$scratch/$what.log" >&2; return 1; }
  echo "test-api: $what board on port $port"
  LB_API_URL="http://127.0.0.1:$port" node --test contract.test.mjs fuzz.test.mjs ||
    { cat "$scratch/$what.log" >&2; return 1; }
  if grep -E 'AddressSanitizer|runtime error' "$scratch/$what.log" >&2; then return 1; fi
}

check sqlite --db "$scratch/board.db"

if command -v redis-server >/dev/null; then
  redis_port=$(free_port)
  redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$scratch" \
    --loglevel warning >"$scratch/redis.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done
  "$server" --redis "127.0.0.1:$redis_port" --worker 2>>"$scratch/redis-worker.log" &
  pids+=($!)
  # The daily seeds' secret of this board, given as an operator would (it would otherwise be made in the working folder).
  (umask 077 && od -An -tx1 -N32 /dev/urandom | tr -d ' \n' >"$scratch/daily.secret")
  check redis --redis "127.0.0.1:$redis_port" --daily-secret-file "$scratch/daily.secret"
fi

#!/usr/bin/env bash
# The board's top-10 read on Redis beside Redis's own floor on the same key and machine: a
# redis-server on a free port of 127.0.0.1, filled with a million players by lb_bench, which
# also times RedisBoardStore::top (1 and 32 threads); then, as a player meets it, a
# loadingbay-server on that Redis answering `GET /v1/board/top?n=10` to 32 keep-alive clients
# (lb_board_load); and redis-benchmark's ZRANGE of the same 10 rows with 32 clients. Ends with
# the HTTP answers a second, Redis's, and their ratio. Needs the release build (build/release).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$root/build/release"
seconds=${LB_BENCH_SECONDS:-10}
free_port() { node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })'; }
port=$(free_port)
http_port=$(free_port)
dir=$(mktemp -d)
redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --dir "$dir" --loglevel warning &
redis=$!
server=
cleanup() {
  [[ -n "$server" ]] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  kill "$redis" 2>/dev/null || true
  wait "$redis" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.05; done

# The server's own prefix, so that it serves the board lb_bench filled.
LB_BENCH_REDIS="127.0.0.1:$port" LB_BENCH_REDIS_PREFIX=lb "$bin/lb_bench" --benchmark_filter='BoardRedisTop10'

"$bin/loadingbay-server" --redis "127.0.0.1:$port" --port "$http_port" --address-rate 1000000 \
  ${LB_SERVER_FLAGS:-} 2>"$dir/server.log" &
server=$!
for _ in $(seq 200); do
  curl -fs "http://127.0.0.1:$http_port/v1/health" >/dev/null 2>&1 && break
  sleep 0.05
done
"$bin/lb_board_load" --port "$http_port" --clients 32 --seconds "$seconds" --idle 0 --slow 0 --settle 0 \
  --path '/v1/board/top?n=10' | tee "$dir/http.txt"
http_rps=$(awk '/^players alone/ { print $(NF-3) }' "$dir/http.txt")

redis-benchmark -p "$port" -c 32 -n 400000 -q ZRANGE lb:board 0 9 WITHSCORES | tr "\r" "\n" | tail -n 1 \
  | tee "$dir/redis.txt"
redis_rps=$(awk '{ for (i = 1; i <= NF; ++i) if ($i == "requests") print $(i-1) }' "$dir/redis.txt" | tail -n 1)

printf '%-52s %12s\n' "" "answers/s"
printf '%-52s %12s\n' "GET /v1/board/top?n=10 (HTTP, 32 keep-alive clients)" "$http_rps"
printf '%-52s %12s\n' "redis-benchmark ZRANGE lb:board 0 9 (32 clients)" "$redis_rps"
awk -v h="$http_rps" -v r="$redis_rps" 'BEGIN { printf "%-52s %12.2f\n", "Redis / HTTP", r / h }'

#!/usr/bin/env bash
# The board's top-10 read on Redis beside Redis's own floor on the same key and machine: a
# redis-server on a free port of 127.0.0.1, filled with a million players by lb_bench, which
# times RedisBoardStore::top (1 and 32 threads); then redis-benchmark's ZRANGE and ZREVRANGE of
# the same 10 rows with 32 clients. Needs the release build (build/release/lb_bench).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
dir=$(mktemp -d)
redis-server --port "$port" --bind 127.0.0.1 --save "" --appendonly no --dir "$dir" --loglevel warning &
redis=$!
trap 'kill "$redis" 2>/dev/null || true; wait "$redis" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.05; done
LB_BENCH_REDIS="127.0.0.1:$port" "$root/build/release/lb_bench" --benchmark_filter='BoardRedisTop10'
for command in ZRANGE ZREVRANGE; do
  redis-benchmark -p "$port" -c 32 -n 200000 -q "$command" bench:board 0 9 WITHSCORES | tr "\r" "\n" | tail -n 1
done

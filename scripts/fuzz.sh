#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang-14 with the address and
# undefined-behaviour sanitizers) and fuzzes each for a while, starting from its seed corpus in
# fuzz/corpus/NAME/. New inputs the fuzzer finds go to build/fuzz/corpus/NAME/ (kept between
# runs, never into the tree); a failing input is saved as build/fuzz/artifacts/NAME-crash-*
# and ends the script non-zero.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]    default: 20 seconds each, every target
#   scripts/fuzz.sh 3600 prefs_text        an hour on the preference file's text
# Replay one input: build/fuzz/lb_fuzz_NAME FILE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-20}
shift || true
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

cd "$root"
names=("$@")
if ((${#names[@]} == 0)); then
  for src in fuzz/*_fuzz.cpp; do
    stem=$(basename "$src" .cpp)
    names+=("${stem%_fuzz}")
  done
fi
targets=()
for name in "${names[@]}"; do targets+=("lb_fuzz_$name"); done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target "${targets[@]}"

mkdir -p build/fuzz/artifacts
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"  # a leak check per input is slow; the test suite checks leaks
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for name in "${names[@]}"; do
  found="build/fuzz/corpus/$name"
  mkdir -p "$found"
  echo "fuzz: $name for $seconds s"
  "build/fuzz/lb_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/artifacts/$name-" "$found" "fuzz/corpus/$name" 2>"build/fuzz/$name.log" ||
    { tail -40 "build/fuzz/$name.log" >&2; echo "fuzz: $name failed; see build/fuzz/$name.log" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$name.log" | sed "s/^/fuzz: $name /"
done

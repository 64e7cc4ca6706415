#!/usr/bin/env bash
# A soak of bot games: runs the headless game with the bot for WALL seconds of real time, one
# 600-second game run after another on the same preference file (so the saves of one run are
# the loads of the next), each with the next seed. Any sanitizer report, any line on standard
# error, a save that fails or a non-zero exit fails the soak at once.
#
#   scripts/soak.sh PROGRAM WALL SEED MISS LANGUAGE
# The test command runs several of these in parallel under the sanitizer build (CMakeLists.txt).
set -euo pipefail
program=$1 wall=$2 seed=$3 miss=$4 language=$5

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
end=$((SECONDS + wall))
runs=0
results=0
while ((SECONDS < end)); do
  if ! "$program" --headless --autoplay --screen 270x480 --seconds 600 --seed "$seed" --bot-miss "$miss" \
      --language "$language" --prefs "$dir/prefs.txt" --strict-save --events "$dir/events.jsonl" 2>"$dir/err"; then
    echo "soak: run with seed $seed failed:" >&2
    head -c 4000 "$dir/err" >&2
    exit 1
  fi
  if [[ -s "$dir/err" ]]; then
    echo "soak: run with seed $seed said on standard error:" >&2
    head -c 4000 "$dir/err" >&2
    exit 1
  fi
  # A bot that never misses may play one game the whole run; it still taps.
  taps=$(grep -c '"type":"tap"' "$dir/events.jsonl" || true)
  ((taps > 0)) || { echo "soak: run with seed $seed never tapped the board" >&2; exit 1; }
  results=$((results + $(grep -c '"type":"results"' "$dir/events.jsonl" || true)))
  runs=$((runs + 1))
  seed=$((seed + 1))
done
# What the runs saved loads cleanly at the end (a bot that never misses may never reach a result).
shown=$("$program" prefs show --prefs "$dir/prefs.txt" 2>&1) || { echo "soak: the saved file does not load: $shown" >&2; exit 1; }
grep -q '^first int 1$' <<<"$shown" || { echo "soak: the saved file lacks the first run's setup: $shown" >&2; exit 1; }
# Coins are saved when a game reaches its results; a bot that never misses may play one game the
# whole soak and never get there.
if ((results > 0)); then
  # From the listing read above: grep -q on a pipe would stop reading at the match, and the
  # listing's next write would then end it with SIGPIPE, which pipefail counts as a failure.
  grep -q '^Coin ' <<<"$shown" || { echo "soak: no coins were ever saved" >&2; exit 1; }
fi
echo "soak: $runs runs of 600 s game time, $language, miss $miss, last seed $((seed - 1))"

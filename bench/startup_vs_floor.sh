#!/usr/bin/env bash
# The game's start-up and memory beside its floor programs (bench/floor/), as a user meets them:
# the whole process, the README's commands. Each figure is a pair of commands run in turn, game
# then floor, PAIRS times after one warm-up pair; the ratio is taken pair by pair (so a machine
# whose speed drifts still gives a fair ratio) and the median is printed, with the medians of
# each side's wall time, CPU time (user + system) and peak resident memory (the kernel's own
# accounting, /usr/bin/time).
#   bench/startup_vs_floor.sh [BUILD_DIR] [PAIRS]        (default build/release, 15)
# Figures:
#   headless   `loadingbay --headless --seconds 0` (start, one frame painted and read back, exit)
#              beside the EGL floor (one 1080x1920 frame painted and read back)
#   desktop    `loadingbay --first-frame-only` (start, first frame presented, exit) beside the SDL
#              floor (a GLES2 window of the same size, one frame presented); needs a display
#              (DISPLAY or WAYLAND_DISPLAY), e.g. under xvfb-run -s '-screen 0 1080x1920x24'
#   memory     the peak of ten minutes of the bot's games headless, drawing, above the EGL
#              floor's peak; and without drawing (--no-draw), where no floor is needed
set -euo pipefail
build=${1:-build/release}
pairs=${2:-15}
game="$build/loadingbay"
for p in "$game" "$build/lb_floor_egl" "$build/lb_floor_sdl"; do
  [[ -x "$p" ]] || { echo "startup_vs_floor: $p is missing; build the $(basename "$build") preset" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"  # the desktop's first start, on a preference file of its own

# One run of a command: "wall cpu peak_kib" appended to FILE.
timed() {
  local file=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/one" "$@" >/dev/null 2>&1 || {
    echo "startup_vs_floor: failed: $*" >&2
    exit 1
  }
  awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$work/one" >>"$file"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME -- GAME... -- FLOOR...: prints one row of the table.
pair() {
  local name=$1
  shift 2
  local a=() b=()
  while [[ $1 != -- ]]; do a+=("$1"); shift; done
  shift
  b=("$@")
  rm -f "$work/a" "$work/b"
  timed "$work/warm" "${a[@]}"
  timed "$work/warm" "${b[@]}"
  for ((i = 0; i < pairs; i++)); do
    timed "$work/a" "${a[@]}"
    timed "$work/b" "${b[@]}"
  done
  local aw ac am bw bc bm rw rc
  aw=$(cut -d' ' -f1 "$work/a" | median); ac=$(cut -d' ' -f2 "$work/a" | median); am=$(cut -d' ' -f3 "$work/a" | median)
  bw=$(cut -d' ' -f1 "$work/b" | median); bc=$(cut -d' ' -f2 "$work/b" | median); bm=$(cut -d' ' -f3 "$work/b" | median)
  rw=$(paste -d' ' "$work/a" "$work/b" | awk '{ print ($4 > 0 ? $1 / $4 : 0) }' | median)
  rc=$(paste -d' ' "$work/a" "$work/b" | awk '{ print ($5 > 0 ? $2 / $5 : 0) }' | median)
  printf "| %-9s | %7.3f | %7.3f | %5.2f | %7.3f | %7.3f | %5.2f | %7.1f | %7.1f | %+7.1f |\n" "$name" "$aw" "$bw" "$rw" \
    "$ac" "$bc" "$rc" "$(echo "$am" | awk '{ print $1 / 1024 }')" "$(echo "$bm" | awk '{ print $1 / 1024 }')" \
    "$(echo "$am $bm" | awk '{ print ($1 - $2) / 1024 }')"
}

echo "$pairs pairs, medians; wall and cpu in seconds, peak in MiB"
echo "| figure    | game s  | floor s | wall× | game cpu| floor cpu| cpu× | game MiB| floor MiB| above  |"
echo "|-----------|---------|---------|-------|---------|---------|-------|---------|---------|--------|"
pair headless -- "$game" --headless --seconds 0 -- "$build/lb_floor_egl"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  pair desktop -- "$game" --first-frame-only -- "$build/lb_floor_sdl"
else
  echo "| desktop   | (no display: run under xvfb-run -s '-screen 0 1080x1920x24')"
fi
memory_pairs=$(( pairs < 5 ? pairs : 5 ))
pairs=$memory_pairs pair memory -- "$game" --headless --autoplay --bot-buy --seconds 600 -- "$build/lb_floor_egl"
rm -f "$work/a"
for ((i = 0; i < memory_pairs; i++)); do timed "$work/a" "$game" --headless --no-draw --autoplay --bot-buy --seconds 600; done
printf "| no-draw   | peak %.1f MiB (no floor: nothing drawn)\n" "$(cut -d' ' -f3 "$work/a" | median | awk '{ print $1 / 1024 }')"

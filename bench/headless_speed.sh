#!/bin/sh
# Game seconds per second of the bot's headless games, as the README runs them: the whole
# process, several runs, medians of the wall time and of the CPU time (user + system; what a
# busy machine cannot take away).
#   bench/headless_speed.sh [PROGRAM] [RUNS] [-- EXTRA FLAGS]
#   bench/headless_speed.sh build/release/loadingbay 7 -- --bot-buy
set -eu
program=${1:-build/release/loadingbay}
runs=${2:-7}
[ $# -ge 2 ] && shift 2 || shift $#
[ "${1:-}" = "--" ] && shift
seconds=600
out=$(mktemp)
trap 'rm -f "$out"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%e %U %S" -o "$out" -a "$program" --headless --no-draw --autoplay --seconds "$seconds" "$@" >/dev/null
    i=$((i + 1))
done
awk -v s="$seconds" -v flags="$*" '
    { wall[NR] = $1; cpu[NR] = $2 + $3 }
    function median(a, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        w = median(wall, NR); c = median(cpu, NR)
        if (w <= 0) w = 0.001
        if (c <= 0) c = 0.001
        printf "%s runs of --seconds %d %s: wall %.3f s (%.0f game s per wall s), cpu %.3f s (%.0f game s per cpu s)\n",
               NR, s, flags, w, s / w, c, s / c
    }' "$out"

#!/usr/bin/env bash
# The bytes a first visit downloads before the first frame: the page, its script, the game's
# script, module (with its content, the atlas's index) and the first page of art (the logo); then the
# whole game, with every other page of art, the fonts and the tab's icon (all asked for once the
# first frame is up).
# Each file as it is, compressed with gzip -9 and, where the brotli program is installed, brotli
# at its best: what a server that compresses would send (WebP and PNG gain nothing from it).
#   web_sizes.sh DIR
set -euo pipefail
dir=${1:?usage: web_sizes.sh DIR}
files=(index.html loader.js loadingbay.js loadingbay.wasm art/page0.webp)
has_brotli=0
command -v brotli >/dev/null && has_brotli=1
printf '%-26s %10s %10s %10s\n' file bytes gzip-9 brotli
total=0 total_gz=0 total_br=0
for f in "${files[@]}"; do
  raw=$(stat -c %s "$dir/$f")
  gz=$(gzip -9 -c "$dir/$f" | wc -c)
  br=-
  if (( has_brotli )); then
    br=$(brotli -q 11 -c "$dir/$f" | wc -c)
    total_br=$((total_br + br))
  fi
  total=$((total + raw)) total_gz=$((total_gz + gz))
  printf '%-26s %10d %10d %10s\n' "$f" "$raw" "$gz" "$br"
done
(( has_brotli )) || total_br=-
printf '%-26s %10d %10d %10s\n' "first frame" "$total" "$total_gz" "$total_br"
for f in "$dir"/art/page*.webp "$dir"/fonts/*.ttf "$dir"/icon-192.png; do
  name=${f#"$dir"/}
  [[ "$name" == art/page0.webp ]] && continue
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  br=-
  if (( has_brotli )); then
    br=$(brotli -q 11 -c "$f" | wc -c)
    total_br=$((total_br + br))
  fi
  total=$((total + raw)) total_gz=$((total_gz + gz))
  printf '%-26s %10d %10d %10s\n' "$name" "$raw" "$gz" "$br"
done
printf '%-26s %10d %10d %10s\n' "whole game" "$total" "$total_gz" "$total_br"

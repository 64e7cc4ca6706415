#!/usr/bin/env bash
# Installs from Debian 12 packages what the browser build and its tests need, on top of
# scripts/install-deps.sh: emscripten (the compiler), python3-fonttools (subsets the fonts),
# pngquant and python3-pil (reduce the atlas to 256 colours), brotli (measures the compressed
# sizes), chromium and nodejs/npm (the end-to-end tests).
# Safe to run again: when every package is already installed it touches nothing and needs no network.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh"

packages=(emscripten python3-fonttools python3-pil pngquant brotli chromium)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$p")
done
# A node that came with its own npm (e.g. NodeSource's) must not get Debian's npm on top.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if (( ${#missing[@]} == 0 )); then
  exit 0
fi

exec 1>&2
echo "install-web-deps: installing ${missing[*]}"
as_root=()
if (( EUID != 0 )); then
  if ! command -v sudo >/dev/null; then
    echo "install-web-deps: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

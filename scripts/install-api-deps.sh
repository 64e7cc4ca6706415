#!/usr/bin/env bash
# Installs from Debian 12 packages what the board's API checks need on top of
# scripts/install-deps.sh: nodejs and npm (the checks' own packages come from npm, pinned in
# tests/api/package-lock.json). Safe to run again: with everything there it touches nothing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$root/scripts/install-deps.sh"

missing=()
# A node that came with its own npm (e.g. NodeSource's) must not get Debian's npm on top.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if (( ${#missing[@]} == 0 )); then
  exit 0
fi

exec 1>&2
echo "install-api-deps: installing ${missing[*]}"
as_root=()
if (( EUID != 0 )); then
  if ! command -v sudo >/dev/null; then
    echo "install-api-deps: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

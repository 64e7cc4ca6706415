#!/usr/bin/env bash
# Installs from Debian 12 packages everything the build and the tests need.
# Safe to run again: when every package is already installed it touches nothing and needs no network.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  libsdl2-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  librsvg2-bin fonts-nanum fonts-dejavu-core
  xvfb xauth
  libsqlite3-dev libhiredis-dev redis-server libcpp-httplib-dev nlohmann-json3-dev libboost-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$p")
done

if (( ${#missing[@]} == 0 )); then
  exit 0
fi

exec 1>&2  # progress and apt output never mix with the output of the command that called us
echo "install-deps: installing ${missing[*]}"
as_root=()
if (( EUID != 0 )); then
  if ! command -v sudo >/dev/null; then
    echo "install-deps: not root and no sudo; please install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

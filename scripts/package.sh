#!/usr/bin/env bash
# Builds the desktop game's .deb: the "package" presets (release, no tests), then CPack.
# Prints the path of the package on its last line. Install it with
#   sudo apt install ./build/package/loadingbay_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
jobs=$(nproc)
cmake --preset package >/dev/null
cmake --build --preset package -j"$jobs"
rm -f build/package/loadingbay_*.deb
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/loadingbay_*.deb)
echo "$root/$deb"

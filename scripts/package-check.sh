#!/usr/bin/env bash
# Builds the .deb (scripts/package.sh), unpacks it into a scratch root (dpkg -x: nothing is
# installed on this machine) and checks what a player gets: the program, its content, the
# desktop entry, the icon and the fonts' licences, and that the unpacked program starts
# headless, finds its content by itself and draws a frame; and what an operator gets: the
# server, its systemd units and their options (conffiles). scripts/service-check.sh installs
# and runs them on a clean machine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=$("$root/scripts/package.sh" | tail -n 1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

dpkg-deb --info "$deb" >"$scratch/info"
grep -q '^ Package: loadingbay$' "$scratch/info" || { echo "package-check: $deb is not the loadingbay package" >&2; exit 1; }
dpkg -x "$deb" "$scratch/root"

missing=0
for f in usr/bin/loadingbay \
         usr/share/loadingbay/assets/atlas.txt \
         usr/share/loadingbay/assets/NanumSquareRoundB.ttf \
         usr/share/loadingbay/assets/DejaVuSans-Bold.ttf \
         usr/share/applications/loadingbay.desktop \
         usr/share/icons/hicolor/256x256/apps/loadingbay.png \
         usr/share/doc/loadingbay/copyright \
         usr/share/doc/loadingbay/fonts-nanum.copyright \
         usr/share/doc/loadingbay/fonts-dejavu-core.copyright \
         usr/bin/loadingbay-server \
         usr/lib/systemd/system/loadingbay-server.service \
         usr/lib/systemd/system/loadingbay-worker@.service \
         etc/default/loadingbay-server \
         etc/default/loadingbay-worker; do
  if [[ ! -s "$scratch/root/$f" ]]; then
    echo "package-check: the package lacks /$f" >&2
    missing=1
  fi
done
(( missing == 0 )) || exit 1
# The server's options stay the operator's across upgrades, and its user is made at install.
dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$scratch" ./conffiles ./postinst
for f in /etc/default/loadingbay-server /etc/default/loadingbay-worker; do
  grep -qx "$f" "$scratch/conffiles" || { echo "package-check: $f is not a conffile" >&2; exit 1; }
done
grep -q 'adduser --system' "$scratch/postinst" || { echo "package-check: postinst makes no user" >&2; exit 1; }

# The unpacked program on its own: no asset variable, started from elsewhere.
shot="$scratch/first.png"
if ! (cd "$scratch" && env -u LB_ASSET_DIR "$scratch/root/usr/bin/loadingbay" --headless --seconds 1 \
        --screenshot "$shot" >"$scratch/out" 2>&1); then
  echo "package-check: the installed program did not start headless:" >&2
  cat "$scratch/out" >&2
  exit 1
fi
if [[ ! -s "$shot" ]]; then
  echo "package-check: the installed program drew no frame" >&2
  exit 1
fi
echo "package-check: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) unpacks and starts headless"

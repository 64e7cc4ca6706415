#!/usr/bin/env bash
# The README's operator section ("Running it as a service") tried on a clean machine, as root:
# a Debian 12 root made by debootstrap from the mirror this machine's apt uses, the .deb and
# Debian's redis-server installed in it, then booted with systemd-nspawn --boot on a private
# network, where service-check/inside.sh starts the units and checks health, metrics and a
# played score being verified, on SQLite and then on Redis with two workers. Its report is
# printed at the end (and kept in the machine's /root/service-check.log).
#
#   scripts/service-check.sh [PACKAGE.deb]     (default: scripts/package.sh builds it)
#
# The clean root is made once (build/service-check/base) and copied for every run. Not part of
# the test command: it needs root, debootstrap and a few minutes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deb=${1:-}
[[ -n "$deb" ]] || deb=$("$root/scripts/package.sh" | tail -n 1)
[[ -f "$deb" ]] || { echo "service-check: no package at $deb" >&2; exit 2; }
(( EUID == 0 )) || { echo "service-check: needs root (debootstrap, systemd-nspawn)" >&2; exit 2; }
command -v debootstrap >/dev/null && command -v systemd-nspawn >/dev/null ||
  apt-get install -y debootstrap systemd-container >/dev/null

work="$root/build/service-check"
base="$work/base"
machine="$work/machine"
mkdir -p "$work"
# One run at a time: the machine's root is made anew for each.
exec 9>"$work/run.lock"
flock -n 9 || { echo "service-check: another run holds $work/run.lock" >&2; exit 2; }
if [[ ! -x "$base/usr/bin/apt-get" ]]; then
  # The first Debian mirror this machine's apt is set to.
  mirror=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list |
    grep -v security | head -n 1 | awk '{ print ($1 == "deb") ? $2 : $2 }')
  [[ -n "$mirror" ]] || { echo "service-check: no Debian mirror in /etc/apt" >&2; exit 2; }
  rm -rf "$base"
  debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,adduser,curl,ca-certificates,procps \
    bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
fi
rm -rf "$machine"
cp -a "$base" "$machine"

nspawn=(systemd-nspawn --quiet --register=no --keep-unit --directory="$machine")
cp "$deb" "$machine/root/loadingbay.deb"
cp "$root/scripts/service-check/inside.sh" "$machine/root/inside.sh"
chmod 755 "$machine/root/inside.sh"
# Installing needs the mirror: this machine's network, before the boot.
"${nspawn[@]}" --pipe /bin/sh -c 'apt-get update -q >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q redis-server /root/loadingbay.deb' >"$work/install.log" 2>&1 ||
  { tail -n 30 "$work/install.log" >&2; exit 1; }

# At boot, a unit of the check's own runs inside.sh and powers the machine off.
cat >"$machine/etc/systemd/system/service-check.service" <<'UNIT'
[Unit]
Description=The operator section, tried
After=multi-user.target
[Service]
Type=oneshot
ExecStart=/root/inside.sh
StandardOutput=journal+console
SuccessAction=poweroff-force
FailureAction=poweroff-force
[Install]
WantedBy=multi-user.target
UNIT
mkdir -p "$machine/etc/systemd/system/multi-user.target.wants"
ln -sf /etc/systemd/system/service-check.service "$machine/etc/systemd/system/multi-user.target.wants/"

# The machine powers itself off when the check is done; if it has not 30 s after the check
# said so (or 15 minutes after the boot), it is stopped: SIGTERM asks its systemd to halt,
# SIGKILL ends what is left.
"${nspawn[@]}" --boot --private-network </dev/null >"$work/boot.log" 2>&1 &
machine_pid=$!
for ((i = 0; i < 1800; ++i)); do
  kill -0 "$machine_pid" 2>/dev/null || break
  if [[ -e "$machine/root/service-check.done" ]]; then
    for ((j = 0; j < 60 && i < 1800; ++j)); do kill -0 "$machine_pid" 2>/dev/null || break; sleep 0.5; done
    break
  fi
  sleep 0.5
done
if kill -0 "$machine_pid" 2>/dev/null; then
  kill -TERM "$machine_pid" 2>/dev/null || true
  for ((j = 0; j < 40; ++j)); do kill -0 "$machine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -KILL "$machine_pid" 2>/dev/null || true
fi
wait "$machine_pid" 2>/dev/null || true
if [[ ! -e "$machine/root/service-check.done" ]]; then
  echo "service-check: the machine did not boot (systemd-nspawn --boot); its output:" >&2
  tail -n 30 "$work/boot.log" >&2
  exit 1
fi
cat "$machine/root/service-check.log"
grep -q '^FAILED' "$machine/root/service-check.log" && exit 1
echo "service-check: every check passed"

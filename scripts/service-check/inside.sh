#!/bin/sh
# Runs at the boot of the clean machine scripts/service-check.sh makes: the README's operator
# section step by step, each step one line of /root/service-check.log ("ok: ..." or
# "FAILED: ..." with what was seen). Board on SQLite first, then on Redis with two workers.
set -u
log=/root/service-check.log
: >"$log"
say() { echo "$*" >>"$log"; }
# check WHAT COMMAND...: one line for the step, the command's output under a failure.
check() {
    what=$1
    shift
    if out=$("$@" 2>&1); then say "ok: $what"; else say "FAILED: $what"; echo "$out" | sed 's/^/    /' >>"$log"; fi
}
# Tries COMMAND every half second for up to SECONDS.
within() {
    seconds=$1
    shift
    i=0
    while [ "$i" -lt $((seconds * 2)) ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.5
        i=$((i + 1))
    done
    "$@"
}
board=http://127.0.0.1:8080
healthy() { curl -fsS "$board/v1/health" | grep -q '"ok":true'; }
metric() { curl -fsS "$board/metrics" | grep -q "^$1\$"; }
ranked() { curl -fsS "$board/v1/board/top?n=10" | grep -q '"rows":\[{'; }
main_pid() { systemctl show -p MainPID --value loadingbay-server; }
runs_as() { [ "$(stat -c %U "/proc/$(main_pid)")" = loadingbay ]; }
# The game itself, the bot playing until game over, reporting to the board; again with the same
# preferences if its report was still on the way when it exited (it waits in the outbox).
play() {
    for attempt in 1 2 3; do
        loadingbay --headless --no-draw --autoplay --bot-miss 0.03 --seconds 90 --server "$board" \
            --prefs "/root/$1.prefs" >"/root/play-$1.log" 2>&1 || return 1
        within 20 ranked && return 0
    done
    return 1
}

check "the units pass systemd-analyze verify" \
    systemd-analyze verify /usr/lib/systemd/system/loadingbay-server.service \
    /usr/lib/systemd/system/loadingbay-worker@.service
check "the package made the user loadingbay, without a login" \
    sh -c 'getent passwd loadingbay | grep -q ":/usr/sbin/nologin$"'

# One machine, the board in SQLite: the unit as shipped.
check "loadingbay-server starts (SQLite)" systemctl enable --now loadingbay-server
check "it answers /v1/health" within 20 healthy
check "it runs as loadingbay, not root" runs_as
check "its board is in its state directory, owned by loadingbay" \
    sh -c '[ "$(stat -c %U /var/lib/loadingbay-server/board.db)" = loadingbay ]'
check "it cannot write outside it" \
    sh -c "awk '\$5 == \"/\" { print \$6 }' /proc/$(main_pid)/mountinfo | grep -q '^ro'"
check "a played score is verified and ranked (SQLite)" play sqlite
check "/metrics counts the score's request" \
    sh -c "curl -fsS $board/metrics | grep -q '^lb_http_requests_total{route=\"/v1/scores\",method=\"POST\",status=\"200\"}'"
check "/metrics has no shared queue on SQLite" sh -c "! curl -fsS $board/metrics | grep -q '^lb_queue_'"
check "loadingbay-server stops cleanly" systemctl stop loadingbay-server
check "... and is inactive, not failed" sh -c '[ "$(systemctl is-active loadingbay-server)" = inactive ]'

# Redis with its append-only file, the server on it and two workers.
check "redis-server runs with appendonly yes" sh -c \
    "sed -i 's/^appendonly no/appendonly yes/' /etc/redis/redis.conf && systemctl restart redis-server &&
     redis-cli config get appendonly | grep -qx yes"
sed -i 's/^LB_SERVER_ARGS=.*/LB_SERVER_ARGS="--redis 127.0.0.1:6379 --port 8080"/' /etc/default/loadingbay-server
check "loadingbay-server and two workers start (Redis)" \
    systemctl enable --now loadingbay-server loadingbay-worker@1 loadingbay-worker@2
check "it answers /v1/health" within 20 healthy
check "the log says what a 202 survives: the append-only file" \
    within 10 sh -c 'journalctl -u loadingbay-server -b | grep -q "a 202 is in Redis.s append-only file"'
check "/metrics shows both workers alive" within 20 metric "lb_queue_workers_alive 2"
check "a played score is queued, verified by a worker and ranked (Redis)" play redis
check "the queue is empty again" within 20 metric "lb_queue_length 0"
check "a worker killed is no longer alive on /metrics" sh -c \
    'systemctl kill --signal=SIGKILL loadingbay-worker@2 && systemctl stop loadingbay-worker@2 &&
     for i in $(seq 60); do curl -fsS '"$board"'/metrics | grep -qx "lb_queue_workers_alive 1" && exit 0; sleep 0.5; done; exit 1'
check "the units stop cleanly" systemctl stop loadingbay-server loadingbay-worker@1
say "exposure (systemd-analyze security): $(systemd-analyze security loadingbay-server.service 2>/dev/null | tail -n 1)"
say "exposure (systemd-analyze security): $(systemd-analyze security loadingbay-worker@1.service 2>/dev/null | tail -n 1)"
journalctl -b -u loadingbay-server -u 'loadingbay-worker@*' --no-pager >/root/service-check.journal 2>&1
touch /root/service-check.done
exit 0

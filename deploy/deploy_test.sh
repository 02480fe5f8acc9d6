#!/usr/bin/env bash
# The deployment on one machine, end to end: a throw-away PostgreSQL cluster, three
# tesvo-servers on it run by run_instances.sh, HAProxy in front with a certificate made for
# the run; the game's whole visit played twice through https
# (the second, on a fresh data directory, finds the first one's statistics); then, each under
# a mixed load: one server killed (the others serve every later request within 1 s, no
# acknowledged write is lost, its supervisor starts it again and it rejoins), one hung with
# SIGSTOP (it leaves the pool within 2 s and no request waits 2 s), all made unready by a
# newer schema (they leave the pool within 2 s and come back), one stopped with SIGTERM
# after a drain, and all three restarted one after the other (no request fails).
#   deploy_test.sh TESVORIKA TESVO_SERVER DEPLOY_LOAD SETTINGS
# Everything listens on 127.0.0.1 on free ports; HAProxy runs as this script's child with its
# own files in a temporary directory, and all of it is removed at the
# end. Each step is announced before it runs, so a run that is cut short shows where; a
# failure prints the logs that tell why. The only time limits are the 2 s the front promises
# (found in about 1 s: checks every 300 ms, two failures) and generous waits for the rest.
# Exit 0: passed; 77: skipped (one line says why); anything else: failed.
set -euo pipefail
game="$1" server="$2" load="$3" settings="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cluster_script="$here/../tests/server/postgres_cluster.sh"

skip() { echo "deploy test skipped: $*"; exit 77; }
command -v haproxy >/dev/null || skip "haproxy is not installed (Debian package haproxy)"
command -v socat >/dev/null || skip "socat is not installed (Debian package socat)"
command -v openssl >/dev/null || skip "openssl is not installed (Debian package openssl)"
command -v psql >/dev/null || skip "psql is not installed (Debian package postgresql)"
compgen -G '/usr/lib/postgresql/*/bin/pg_ctl' >/dev/null ||
  skip "no PostgreSQL server is installed (Debian package postgresql)"

work="$(mktemp -d /tmp/tesvo-deploy-XXXXXX)"
chmod 755 "$work"
state="$work/instances"
haproxy_pid=""
watchdog=""
export TESVO_SERVER="$server" TESVO_SETTINGS="$settings" TESVO_FRONT_SOCKET="$work/haproxy/admin.sock"
cleanup() {
  [ -z "$watchdog" ] || kill "$watchdog" 2>/dev/null || true
  "$here/run_instances.sh" stop "$state" >/dev/null 2>&1 || true
  [ -z "$haproxy_pid" ] || { kill "$haproxy_pid" 2>/dev/null; wait "$haproxy_pid" 2>/dev/null; } || true
  "$cluster_script" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
began=$SECONDS
step() { echo "deploy test: $* ($((SECONDS - began)) s)"; }
show_logs() {
  local log
  for log in "$state"/tesvo-*.log "$work/haproxy/haproxy.log"; do
    [ -s "$log" ] && { echo "--- ${log##*/}"; grep -v '"event":"request"\|^{"time"' "$log" | tail -8; }
  done
  [ -S "$TESVO_FRONT_SOCKET" ] && { echo "--- the pool"; pool_states; }
  return 0
}
fail() {
  echo "deploy test FAILED: $* ($((SECONDS - began)) s)"
  show_logs
  exit 1
}
# A command that fails where the script does not test it still says where, and the logs.
trap 'fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR
# A run cut short by a stuck step still says which and why, before ctest's own limit.
trap 'fail "over 300 s: stopped by its watchdog"' USR1
( sleep 300; kill -USR1 $$ ) >/dev/null 2>&1 &
watchdog=$!

front_command() { printf '%s\n' "$*" | socat -t 2 stdio "UNIX-CONNECT:$TESVO_FRONT_SOCKET"; }
pool_states() { # "tesvo-0=2 tesvo-1=2 ..." (HAProxy's srv_op_state: 0 down, 2 up)
  front_command "show servers state tesvo_servers" | awk '$4 ~ /^tesvo-/ { printf "%s=%s ", $4, $6 }'
}
# Waits until server NAME has state STATE (0 down, 2 up) in the pool; the seconds it took.
pool_wait() { # pool_wait NAME STATE LIMIT_SECONDS
  local from now
  from=$(date +%s%N)
  while :; do
    [[ " $(pool_states)" == *" $1=$2 "* ]] && break
    now=$(date +%s%N)
    [ $(( (now - from) / 1000000 )) -lt $(($3 * 1000)) ] || return 1
    sleep 0.05
  done
  now=$(date +%s%N)
  echo "$(( (now - from) / 1000000 ))"
}
server_pid() { cat "$state/tesvo-$1.server.pid"; }
# The database.
out="$("$cluster_script" start "$work/pg")"
[ -f "$work/pg/uri" ] || skip "${out#PostgreSQL tests skipped: }"
admin_uri="$(cat "$work/pg/uri")"
psql -q "$admin_uri" -c 'CREATE DATABASE tesvo' >/dev/null
database="${admin_uri%/*}/tesvo"
step "PostgreSQL cluster up"

# The certificate, made for this run only.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
chmod 644 "$work/key.pem"

# The instances, on three free consecutive ports.
started=""
for _ in 1 2 3 4 5; do
  first=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  if "$here/run_instances.sh" start 3 "$first" "$database" "$state" >"$work/start.log" 2>&1; then
    started=yes
    break
  fi
done
cat "$work/start.log"
[ -n "$started" ] || fail "run_instances.sh never started three ready servers"
ports=("$first" $((first + 1)) $((first + 2)))
"$here/run_instances.sh" start 3 "$first" "$database" "$state" >"$work/again.log" 2>&1 &&
  fail "a second start went ahead over live pid files: $(cat "$work/again.log")"
grep -q "already runs" "$work/again.log" || fail "a second start did not say why it refused"
"$here/run_instances.sh" status "$state" || fail "status after start"
step "three servers ready on ports ${ports[*]}"

# HAProxy, the front, on a free port.
mkdir -p "$work/haproxy"
cat "$work/cert.pem" "$work/key.pem" >"$work/haproxy/front.pem"
front=""
for _ in 1 2 3 4 5; do
  port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  "$here/render_haproxy_cfg.sh" "$work/haproxy" "127.0.0.1:$port" "$work/haproxy/front.pem" \
    "127.0.0.1:${ports[0]}" "127.0.0.1:${ports[1]}" "127.0.0.1:${ports[2]}" >"$work/haproxy/haproxy.cfg"
  rm -f "$TESVO_FRONT_SOCKET"
  haproxy -W -db -f "$work/haproxy/haproxy.cfg" >>"$work/haproxy/haproxy.log" 2>&1 &
  haproxy_pid=$!
  # Up once it answers on its admin socket (a port taken makes it exit instead).
  for _ in $(seq 50); do
    kill -0 "$haproxy_pid" 2>/dev/null || break
    [ -S "$TESVO_FRONT_SOCKET" ] && [ -n "$(pool_states)" ] && break
    sleep 0.1
  done
  if kill -0 "$haproxy_pid" 2>/dev/null && [ -n "$(pool_states)" ]; then
    front="https://127.0.0.1:$port"
    break
  fi
  kill "$haproxy_pid" 2>/dev/null || true
  wait "$haproxy_pid" 2>/dev/null || true
  haproxy_pid=""
done
[ -n "$front" ] || fail "HAProxy did not start"
for i in 0 1 2; do pool_wait "tesvo-$i" 2 10 >/dev/null || fail "tesvo-$i never came up in the pool"; done
curl -sf --cacert "$work/cert.pem" "$front/webgame/ping" >/dev/null || fail "the front does not answer"
step "HAProxy at $front, all three up"

# Two visits of the game through https.
user="visitor_$$"
visit() { # visit DATA_DIR → the game's output
  timeout 120 "$game" --headless --autoplay --server "$front" --ca-file "$work/cert.pem" \
    --data-dir "$1" --user "$user" --frames 60000 2>&1
}
first="$(visit "$work/phone1")" || { echo "$first"; fail "the first visit did not end well"; }
echo "$first" | grep -q "^autoplay: signed in as $user: best=0 level=1 coins=0$" ||
  { echo "$first"; fail "the first visit did not start as a new player"; }
best="$(echo "$first" | sed -n 's/^autoplay: done .* best=\([0-9]*\).*/\1/p')"
[ "${best:-0}" -gt 0 ] || { echo "$first"; fail "the first visit scored nothing"; }
second="$(visit "$work/phone2")" || { echo "$second"; fail "the second visit did not end well"; }
echo "$second" | grep -q "^autoplay: signed in as $user: best=$best " ||
  { echo "$second"; fail "the second visit did not find the first one's statistics"; }
step "two visits through https (best $best restored)"

# The front's JSON line of a request: the instance that answered, its status and times.
curl -sf --cacert "$work/cert.pem" "$front/webgame/ping?from=test" >/dev/null || fail "ping through the front"
line=""
for _ in $(seq 20); do
  # JSON may write a slash as \/, and HAProxy's json converter does.
  line="$(grep -F '"path":"\/webgame\/ping"' "$work/haproxy/haproxy.log" | tail -1)" || true
  [ -n "$line" ] && break
  sleep 0.1
done
for field in '"status":200' '"server":"tesvo-' '"upstream":"127.0.0.1:' '"connect_ms":' \
    '"response_ms":' '"total_ms":' '"handshake_ms":'; do
  [[ "$line" == *"$field"* ]] ||
    fail "the front's log line lacks $field: ${line:-none; the log ends: $(tail -2 "$work/haproxy/haproxy.log")}"
done
status="$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/cert.pem" "$front/metrics")"
[ "$status" = 404 ] || fail "the front passed /metrics on (HTTP $status)"
step "the front logs JSON with the instance, status and times, and keeps /metrics behind it"

# Every load plays the same eight players (the first registers them, the later ones sign them
# in), so the test stays within the front's 30 registrations per address and minute.
run_load() { # run_load WHAT DEPLOY_LOAD_OPTIONS...: the load's report, failing the test on its failure
  local tag="$1"
  shift
  timeout 60 "$load" --url "$front" --ca "$work/cert.pem" --settings "$settings" --workers 8 \
    --tag "$$" "$@" || fail "the load across $tag"
}

# One server killed under load: the others take its requests, its supervisor starts it again.
killed="$(server_pid 1)"
run_load kill --kill-pid "$killed" --seconds 6 --kill-after 2
took="$(pool_wait tesvo-1 2 30)" || fail "the killed server did not come back to the pool"
[ "$(server_pid 1)" != "$killed" ] || fail "the supervisor did not start server 1 again"
grep -q '"event":"server_ended"' "$state/tesvo-1.log" || fail "the supervisor logged no server_ended line"
step "server 1 killed under load, started again by its supervisor, back in the pool"

# One server hung: SIGSTOP. The pool is watched beside the load.
hung="$(server_pid 2)"
( for _ in $(seq 400); do
    [ "$(awk '{ print $3 }' "/proc/$hung/stat" 2>/dev/null)" = T ] && break
    sleep 0.02
  done
  pool_wait tesvo-2 0 10 >"$work/hung_ms" || echo never >"$work/hung_ms" ) &
watcher=$!
run_load hang --kill-pid "$hung" --signal stop --seconds 6 --kill-after 2
wait "$watcher" || true
hung_ms="$(cat "$work/hung_ms")"
kill -CONT "$hung"
if [ "$hung_ms" = never ] || [ "$hung_ms" -ge 2000 ]; then
  fail "the hung server left the pool after ${hung_ms} ms (at most 2000)"
fi
pool_wait tesvo-2 2 30 >/dev/null || fail "the resumed server did not come back to the pool"
step "server 2 hung under load: out of the pool in $hung_ms ms, back after SIGCONT"

# Unready: the database's schema made newer than the servers know.
psql -q "$database" -c 'UPDATE schema_version SET version = version + 100' >/dev/null
unready_ms=""
for i in 0 1 2; do
  took="$(pool_wait "tesvo-$i" 0 10)" || fail "tesvo-$i, unready, never left the pool"
  # The first waited for all; the others were out by then.
  unready_ms="${unready_ms:-$took}"
  [ "$i" -gt 0 ] || [ "$took" -lt 2000 ] || fail "an unready server left the pool after $took ms"
done
status="$(curl -s -o /dev/null -w '%{http_code}' --cacert "$work/cert.pem" "$front/webgame/rank.php")"
[ "$status" = 503 ] || fail "with no server ready the front answered $status, not 503"
psql -q "$database" -c 'UPDATE schema_version SET version = version - 100' >/dev/null
for i in 0 1 2; do pool_wait "tesvo-$i" 2 30 >/dev/null || fail "tesvo-$i did not come back once ready"; done
step "all three unready (newer schema): out of the pool within ${unready_ms} ms, back once ready"

# A rolling restart's stop under load: SIGTERM to server 1 alone, without a drain.
run_load term --kill-pid "$(server_pid 1)" --signal term --seconds 6 --kill-after 2
pool_wait tesvo-1 2 30 >/dev/null || fail "server 1 did not come back after its graceful stop"
step "server 1 stopped gracefully under load and started again"

# The scripted rolling restart of all three under load.
timeout 60 "$load" --url "$front" --ca "$work/cert.pem" --settings "$settings" --workers 8 \
  --tag "$$" --signal none --seconds 20 --kill-after 1 >"$work/rolling_load.log" 2>&1 &
rolling_load=$!
sleep 2
before="$(server_pid 0) $(server_pid 1) $(server_pid 2)"
"$here/run_instances.sh" restart "$state" || { kill "$rolling_load" 2>/dev/null; fail "run_instances.sh restart"; }
after="$(server_pid 0) $(server_pid 1) $(server_pid 2)"
status=0
wait "$rolling_load" || status=$?
cat "$work/rolling_load.log"
[ "$status" -eq 0 ] || fail "a request failed across the rolling restart"
for pid in $before; do [[ " $after " != *" $pid "* ]] || fail "server pid $pid was not restarted"; done
"$here/run_instances.sh" status "$state" || fail "status after the rolling restart"
step "all three restarted one by one under load ($before → $after), no request failed"
echo "deploy test passed in $((SECONDS - began)) s"

#!/usr/bin/env bash
# The deployment on one machine, end to end: a throw-away PostgreSQL cluster, three
# tesvo-servers on it, nginx in front with a certificate made for the run; the game's whole
# visit played twice through https (the second, on a fresh data directory, finds the first
# one's statistics), then one server killed under a mixed load (the others serve every later
# request within 1 s and no acknowledged write is lost), restarted, and seen to rejoin.
#   deploy_test.sh TESVORIKA TESVO_SERVER DEPLOY_LOAD SETTINGS
# Everything listens on 127.0.0.1 on free ports; nginx runs as this script's child with its
# own prefix, pid file and logs in a temporary directory, and all of it is removed at the
# end. Exit 0: passed; 77: skipped (one line says why); anything else: failed.
set -euo pipefail
game="$1" server="$2" load="$3" settings="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cluster_script="$here/../tests/server/postgres_cluster.sh"

skip() { echo "deploy test skipped: $*"; exit 77; }
command -v nginx >/dev/null || skip "nginx is not installed (Debian package nginx)"
command -v openssl >/dev/null || skip "openssl is not installed (Debian package openssl)"
command -v psql >/dev/null || skip "psql is not installed (Debian package postgresql)"
compgen -G '/usr/lib/postgresql/*/bin/pg_ctl' >/dev/null ||
  skip "no PostgreSQL server is installed (Debian package postgresql)"

work="$(mktemp -d /tmp/tesvo-deploy-XXXXXX)"
chmod 755 "$work"
declare -a pids=() ports=()
nginx_conf="$work/nginx/nginx.conf"
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -f "$work/nginx/nginx.pid" ]; then
    nginx -p "$work/nginx" -c "$nginx_conf" -e "$work/nginx/error.log" -s stop 2>/dev/null || true
  fi
  local i status
  for i in "${!pids[@]}"; do
    status=0
    wait "${pids[$i]}" 2>/dev/null || status=$?
    # SIGTERM (143) is the normal end; anything else is worth a look.
    if [ "$status" -ne 0 ] && [ "$status" -ne 143 ] && [ -f "$work/server-$i.log" ]; then
      echo "deploy test: server $i ended with status $status:"
      tail -5 "$work/server-$i.log"
    fi
  done
  "$cluster_script" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
began=$SECONDS
step() { echo "deploy test: $* ($((SECONDS - began)) s)"; }
fail() {
  echo "deploy test FAILED: $*"
  local log
  for log in "$work"/server-*.log "$work/nginx/error.log"; do
    [ -s "$log" ] && { echo "--- ${log##*/}"; tail -5 "$log"; }
  done
  exit 1
}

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

# The instances: names and the trusted proxy when this server build knows them.
proxy_options() { # proxy_options INDEX
  if "$server" --help 2>&1 | grep -q -- '--trusted-proxy'; then
    echo "--instance tesvo-$1 --trusted-proxy 127.0.0.1"
  fi
}
start_server() { # start_server INDEX PORT → pids[INDEX], ports[INDEX]
  local log="$work/server-$1.log" port=""
  : >"$log"
  # shellcheck disable=SC2046
  "$server" --host 127.0.0.1 --port "$2" --db "$database" --settings "$settings" \
    $(proxy_options "$1") >"$log" 2>&1 &
  pids[$1]=$!
  for _ in $(seq 200); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log")"
    [ -n "$port" ] && break
    kill -0 "${pids[$1]}" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || { cat "$log"; fail "server $1 did not start"; }
  ports[$1]=$port
}
start_server 0 0  # alone first: it makes the schema
start_server 1 0
start_server 2 0
step "three servers on ports ${ports[*]}"

# nginx, on a free port.
mkdir -p "$work/nginx"
front=""
for _ in 1 2 3 4 5; do
  port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
  NGINX_WORKERS=2 "$here/render_nginx_conf.sh" "$work/nginx" "127.0.0.1:$port" "$work/cert.pem" \
    "$work/key.pem" "127.0.0.1:${ports[0]}" "127.0.0.1:${ports[1]}" "127.0.0.1:${ports[2]}" \
    >"$nginx_conf"
  if nginx -p "$work/nginx" -c "$nginx_conf" -e "$work/nginx/error.log" 2>>"$work/nginx/start.log"; then
    front="https://127.0.0.1:$port"
    break
  fi
done
[ -n "$front" ] || { cat "$work/nginx/start.log"; fail "nginx did not start"; }
for _ in $(seq 100); do
  curl -sf --cacert "$work/cert.pem" "$front/webgame/ping" >/dev/null && break
  sleep 0.05
done
curl -sf --cacert "$work/cert.pem" "$front/webgame/ping" >/dev/null || fail "nginx does not answer"
step "nginx at $front"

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

# One server killed under load, then back.
"$load" --url "$front" --ca "$work/cert.pem" --settings "$settings" --kill-pid "${pids[1]}" \
  --workers 8 --seconds 6 --kill-after 2 --tag "$$" || fail "the load across the kill"
wait "${pids[1]}" 2>/dev/null || true
start_server 1 "${ports[1]}"
step "server 1 restarted on port ${ports[1]}"
if [ -n "$(proxy_options 1)" ]; then
  rejoined=""
  for _ in $(seq 100); do
    if curl -sf --cacert "$work/cert.pem" "$front/webgame/ping" | grep -q '"tesvo-1"'; then
      rejoined=yes
      break
    fi
    sleep 0.1
  done
  [ -n "$rejoined" ] || fail "nginx never sent a request to the restarted server"
else
  curl -sf "http://127.0.0.1:${ports[1]}/webgame/ping" >/dev/null || fail "the restarted server does not answer"
fi
step "server 1 rejoined"

# A rolling restart's stop under load: SIGTERM drains server 1, and no request fails.
"$load" --url "$front" --ca "$work/cert.pem" --settings "$settings" --kill-pid "${pids[1]}" \
  --signal term --workers 8 --seconds 6 --kill-after 2 --tag "$$-term" \
  || fail "a request failed across the graceful stop"
wait "${pids[1]}" 2>/dev/null || true
start_server 1 "${ports[1]}"
step "server 1 stopped gracefully under load and started again"
echo "deploy test passed in $((SECONDS - began)) s"

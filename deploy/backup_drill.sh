#!/usr/bin/env bash
# The runbook of backups.md, sections 2 and 3, rehearsed on throw-away clusters: a durable
# primary archiving its WAL with pgBackRest, a full base backup, a hot standby made with
# pg_basebackup that streams and is promoted, and a point-in-time restore that brings the
# primary back to just before a mistake. tesvo-server makes its schema on the primary and
# must answer readiness on the restored one.
#   backup_drill.sh TESVO_SERVER SETTINGS
# Everything listens on 127.0.0.1 on free ports and lives in one temporary directory,
# removed at the end. Exit 0: passed; 77: skipped (one line says why); anything else: failed.
set -euo pipefail
server="$1" settings="$2"

skip() { echo "backup drill skipped: $*"; exit 77; }
command -v pgbackrest >/dev/null || skip "pgbackrest is not installed (Debian package pgbackrest)"
bin=""
for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$dir/initdb" ] && [ -x "$dir/pg_basebackup" ] && { bin="$dir"; break; }
done
[ -n "$bin" ] || skip "no PostgreSQL server is installed (Debian package postgresql)"
if [ "$(id -u)" -eq 0 ] && ! id -u postgres >/dev/null 2>&1; then
  skip "running as root and there is no postgres user to own the clusters"
fi
# initdb and pgBackRest refuse to run as root; the clusters belong to the postgres user then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

work="$(mktemp -d /tmp/tesvo-drill-XXXXXX)"
[ "$(id -u)" -eq 0 ] && chown postgres: "$work"
chmod 755 "$work"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  local data
  for data in "$work/primary" "$work/standby"; do
    [ -f "$data/postmaster.pid" ] && as_owner "$bin/pg_ctl" -D "$data" -m immediate -w stop \
      >/dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT
began=$SECONDS
step() { echo "backup drill: $* ($((SECONDS - began)) s)"; }
fail() {
  echo "backup drill FAILED: $*"
  local log
  for log in "$work"/*.log "$work"/log/*.log; do
    [ -s "$log" ] && { echo "--- ${log##*/}"; tail -8 "$log"; }
  done
  exit 1
}
free_port() { echo $(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 )); }
sql() {  # sql PORT STATEMENT: one value, unaligned
  as_owner "$bin/psql" -X -q -A -t -h 127.0.0.1 -p "$1" -U tesvo -d tesvo -v ON_ERROR_STOP=1 -c "$2"
}
start_cluster() {  # start_cluster DATA PORT
  as_owner "$bin/pg_ctl" -D "$1" -l "$work/${1##*/}.log" -w -t 60 \
    -o "-p $2 -c listen_addresses=127.0.0.1 -k $work" start >/dev/null
}
started_port=""
start_on_free_port() {  # start_on_free_port DATA: a few random ports; sets started_port
  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    start_cluster "$1" "$port" 2>/dev/null && { started_port=$port; return 0; }
  done
  return 1
}

# The repository and the primary, durable (fsync, synchronous_commit and full_page_writes
# at their defaults), archiving every finished WAL segment.
as_owner mkdir -p "$work/log" "$work/lock" "$work/spool"
conf="$work/pgbackrest.conf"
as_owner "$bin/initdb" -D "$work/primary" -U tesvo --auth=trust -E UTF8 --locale=C \
  >"$work/initdb.log" 2>&1 || fail "initdb"
as_owner tee -a "$work/primary/postgresql.conf" >/dev/null <<EOF
archive_mode = on
archive_command = 'pgbackrest --config=$conf --stanza=tesvo archive-push %p'
wal_level = replica
max_wal_senders = 5
EOF
start_on_free_port "$work/primary" || fail "the primary did not start"
primary_port=$started_port
as_owner tee "$conf" >/dev/null <<EOF
[global]
repo1-path=$work/repo
repo1-retention-full=2
lock-path=$work/lock
log-path=$work/log
spool-path=$work/spool
start-fast=y
compress-type=zst
log-level-console=warn
log-level-file=info

[tesvo]
pg1-path=$work/primary
pg1-port=$primary_port
pg1-socket-path=$work
pg1-user=tesvo
EOF
as_owner "$bin/createdb" -h 127.0.0.1 -p "$primary_port" -U tesvo tesvo
as_owner pgbackrest --config="$conf" --stanza=tesvo stanza-create || fail "stanza-create"
as_owner pgbackrest --config="$conf" --stanza=tesvo check || fail "archiving does not reach the repository"
step "primary archiving to the repository"

# The service's schema, made as every instance makes it.
uri="postgresql://tesvo@127.0.0.1:$primary_port/tesvo"
ready() {  # ready URI: starts tesvo-server on URI, asks /webgame/ready, stops it
  "$server" --port 0 --db "$1" --settings "$settings" --log "$work/server.log" \
    >"$work/listening" 2>>"$work/server.log" &
  server_pid=$!
  local i line=""
  for i in $(seq 1 300); do
    line="$(head -1 "$work/listening")"
    [ -n "$line" ] && break
    sleep 0.1
  done
  local status
  status="$(curl -s -o /dev/null -w '%{http_code}' "http://${line#listening on }/webgame/ready")"
  kill "$server_pid"; wait "$server_pid" 2>/dev/null || true
  server_pid=""
  [ "$status" = 200 ]
}
ready "$uri" || fail "tesvo-server was not ready on the primary"
sql "$primary_port" "CREATE TABLE drill (n int); INSERT INTO drill VALUES (1)" >/dev/null
as_owner pgbackrest --config="$conf" --stanza=tesvo --type=full backup || fail "full backup"
step "full backup taken"

# A hot standby streaming from the primary through a slot.
as_owner "$bin/pg_basebackup" -h 127.0.0.1 -p "$primary_port" -U tesvo -D "$work/standby" \
  --wal-method=stream --write-recovery-conf --create-slot --slot=standby1 --checkpoint=fast \
  >"$work/basebackup.log" 2>&1 || fail "pg_basebackup"
# The standby must not archive into the primary's repository while it replays.
as_owner sed -i 's/^archive_mode = on/archive_mode = off/' "$work/standby/postgresql.conf"
start_on_free_port "$work/standby" || fail "the standby did not start"
standby_port=$started_port
[ "$(sql "$standby_port" 'SELECT pg_is_in_recovery()')" = t ] || fail "the standby is not in recovery"
sql "$primary_port" "INSERT INTO drill VALUES (2)" >/dev/null
for i in $(seq 1 300); do
  [ "$(sql "$standby_port" 'SELECT count(*) FROM drill')" = 2 ] && break
  sleep 0.1
done
[ "$(sql "$standby_port" 'SELECT count(*) FROM drill')" = 2 ] || fail "the standby did not replay"
for i in $(seq 1 300); do
  [ "$(sql "$primary_port" "SELECT state FROM pg_stat_replication")" = streaming ] && break
  sleep 0.1
done
[ "$(sql "$primary_port" "SELECT state FROM pg_stat_replication")" = streaming ] ||
  fail "the primary shows no streaming standby"
step "standby streaming"

# The mistake comes after a moment to go back to. pgBackRest keeps a backup's stop time in
# whole seconds and restores to a time only from a backup that stopped before it, so the
# moment lies in a later second than the backup's end.
sleep 1.1
target="$(sql "$primary_port" "SELECT now()")"
sleep 1
sql "$primary_port" "DELETE FROM drill; INSERT INTO drill VALUES (99)" >/dev/null
as_owner pgbackrest --config="$conf" --stanza=tesvo check >/dev/null || fail "the last segment was not archived"

# Failing over: the standby is promoted and takes writes.
sql "$standby_port" "SELECT pg_promote()" >/dev/null
for i in $(seq 1 100); do
  [ "$(sql "$standby_port" 'SELECT pg_is_in_recovery()')" = f ] && break
  sleep 0.1
done
sql "$standby_port" "INSERT INTO drill VALUES (3)" >/dev/null || fail "the promoted standby takes no write"
step "standby promoted"

# Point-in-time recovery of the primary to just before the mistake.
as_owner "$bin/pg_ctl" -D "$work/primary" -m fast -w stop >/dev/null
as_owner pgbackrest --config="$conf" --stanza=tesvo --delta --type=time "--target=$target" \
  --target-action=promote restore || fail "restore"
# Its old port may have been taken meanwhile by another program on this machine.
start_on_free_port "$work/primary" || fail "the restored primary did not start"
primary_port=$started_port
uri="postgresql://tesvo@127.0.0.1:$primary_port/tesvo"
for i in $(seq 1 300); do
  [ "$(sql "$primary_port" 'SELECT pg_is_in_recovery()')" = f ] && break
  sleep 0.1
done
rows="$(sql "$primary_port" "SELECT string_agg(n::text, ',' ORDER BY n) FROM drill")"
[ "$rows" = "1,2" ] || fail "the restored primary holds $rows, not the rows before the mistake (1,2)"
ready "$uri" || fail "tesvo-server was not ready on the restored primary"
step "primary restored to $target"
echo "backup drill passed"

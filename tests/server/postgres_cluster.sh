#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the service tests, on a free loopback port.
#   postgres_cluster.sh start STATE_DIR   writes STATE_DIR/uri (postgresql://...) when it runs
#   postgres_cluster.sh stop STATE_DIR    stops the cluster and removes its files
# The data lives in a fresh temporary directory; STATE_DIR/cluster names it. When no
# PostgreSQL server is installed, or it will not start, `start` says so in one line, writes
# no uri, and still succeeds: the tests that need it then skip. TESVO_PG_SETTINGS adds
# server settings ("-c shared_buffers=1GB").
set -uo pipefail

verb="${1:-}"
state="${2:-}"
[ -n "$verb" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }

find_bin() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && { echo "$dir"; return 0; }
  done
  return 1
}

# initdb refuses to run as root; the cluster then belongs to the system's postgres user.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

unavailable() {
  echo "PostgreSQL tests skipped: $*"
  exit 0
}

stop_cluster() {
  [ -f "$state/cluster" ] || return 0
  local cluster bin
  cluster="$(cat "$state/cluster")"
  bin="$(find_bin)" && [ -d "$cluster/data" ] &&
    as_owner "$bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1
  case "$cluster" in /tmp/tesvo-pg-*) rm -rf "$cluster" ;; esac
  rm -f "$state/cluster" "$state/uri"
}

case "$verb" in
  start)
    mkdir -p "$state"
    stop_cluster
    bin="$(find_bin)" || unavailable "no PostgreSQL server installed (Debian package postgresql)"
    if [ "$(id -u)" -eq 0 ] && ! id -u postgres >/dev/null 2>&1; then
      unavailable "running as root and there is no postgres user to own the cluster"
    fi
    cluster="$(mktemp -d /tmp/tesvo-pg-XXXXXX)"
    echo "$cluster" >"$state/cluster"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$cluster"
    if ! as_owner "$bin/initdb" -D "$cluster/data" -U tesvo --auth=trust -E UTF8 --locale=C \
        >"$cluster/initdb.log" 2>&1; then
      cat "$cluster/initdb.log" >&2
      stop_cluster
      unavailable "initdb failed"
    fi
    # Durability is worthless here and fsync is slow: the cluster lives for one test run.
    for attempt in 1 2 3 4 5; do
      port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
      if as_owner "$bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
          -o "-p $port -c listen_addresses=127.0.0.1 -k $cluster -c max_connections=400 -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${TESVO_PG_SETTINGS:-}" \
          start >/dev/null 2>&1; then
        echo "postgresql://tesvo@127.0.0.1:$port/postgres" >"$state/uri"
        echo "PostgreSQL test cluster on 127.0.0.1:$port ($cluster)"
        exit 0
      fi
    done
    tail -5 "$cluster/server.log" >&2
    stop_cluster
    unavailable "the test cluster did not start" ;;
  stop)
    stop_cluster
    echo "PostgreSQL test cluster stopped" ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac

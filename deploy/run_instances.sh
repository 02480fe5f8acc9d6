#!/usr/bin/env bash
# Runs N tesvo-servers on one machine, all on the same database, behind one proxy.
#   run_instances.sh start N FIRST_PORT DATABASE_URI [STATE_DIR]
#   run_instances.sh stop [STATE_DIR]
# Instance i (0-based) listens on 127.0.0.1:FIRST_PORT+i, is named "tesvo-i", and trusts
# 127.0.0.1 (the proxy on the same machine) to pass the player's address. The database
# password, if any, comes from TESVO_DB_PASSWORD, PGPASSWORD or ~/.pgpass, never from the
# command line. Logs
# and pid files go to STATE_DIR (default /run/tesvo or $XDG_RUNTIME_DIR/tesvo). The
# tesvo-server binary is TESVO_SERVER (default: tesvo-server on PATH); its settings file is
# TESVO_SETTINGS (default /etc/tesvo/settings.json).
set -euo pipefail
server="${TESVO_SERVER:-tesvo-server}"
settings="${TESVO_SETTINGS:-/etc/tesvo/settings.json}"
default_state=/run/tesvo
[ "$(id -u)" -eq 0 ] || default_state="${XDG_RUNTIME_DIR:-/tmp}/tesvo"

case "${1:-}" in
  start)
    [ $# -ge 4 ] || { echo "usage: $0 start N FIRST_PORT DATABASE_URI [STATE_DIR]" >&2; exit 2; }
    n="$2" first="$3" database="$4" state="${5:-$default_state}"
    mkdir -p "$state"
    for ((i = 0; i < n; i++)); do
      port=$((first + i))
      setsid "$server" --host 127.0.0.1 --port "$port" --db "$database" --settings "$settings" \
        --instance "tesvo-$i" --trusted-proxy 127.0.0.1 \
        >>"$state/tesvo-$i.log" 2>&1 </dev/null &
      echo $! >"$state/tesvo-$i.pid"
      echo "tesvo-$i on 127.0.0.1:$port (pid $!, log $state/tesvo-$i.log)"
    done ;;
  stop)
    state="${2:-$default_state}"
    for pidfile in "$state"/tesvo-*.pid; do
      [ -f "$pidfile" ] || continue
      # SIGTERM: the instance stops accepting, finishes the requests in flight (server.limits
      # stop_grace_ms) and exits; wait for it, so that a start right after finds the port free.
      pid="$(cat "$pidfile")"
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$pidfile"
    done ;;
  *)
    echo "usage: $0 start N FIRST_PORT DATABASE_URI [STATE_DIR] | stop [STATE_DIR]" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Runs N tesvo-servers on one machine, all on the same database, behind one front, each kept
# running by a supervisor of its own.
#   run_instances.sh start N FIRST_PORT DATABASE_URI [STATE_DIR]
#   run_instances.sh status [STATE_DIR]
#   run_instances.sh restart [STATE_DIR]     one instance after the other, no request failed
#   run_instances.sh stop [STATE_DIR]
# Instance i (0-based) listens on 127.0.0.1:FIRST_PORT+i, is named "tesvo-i", and trusts
# 127.0.0.1 (the front on the same machine) to pass the player's address. The database
# password, if any, comes from TESVO_DB_PASSWORD, PGPASSWORD or ~/.pgpass, never from the
# command line. Logs and pid files go to STATE_DIR (default /run/tesvo or
# $XDG_RUNTIME_DIR/tesvo). The tesvo-server binary is TESVO_SERVER (default: tesvo-server on
# PATH); its settings file is TESVO_SETTINGS (default /etc/tesvo/settings.json).
#
# start returns once every instance answers /webgame/ready (exit 1, and nothing left running,
# when one does not within TESVO_READY_WAIT seconds, default 30), and refuses to start an
# instance whose pid file names a live process. The supervisor starts its server again when
# it ends without being asked to (at once after a clean exit, else after 1, 2, 4 ... 30 s),
# and logs each such end in the instance's log. restart drains each instance at the HAProxy
# front whose admin socket is TESVO_FRONT_SOCKET (front_pool.sh drain tesvo-i),
# waits until its requests are done, stops it with SIGTERM, waits for its successor's
# readiness, returns it to the pool and waits until the front sends it requests, before the
# next; without TESVO_FRONT_SOCKET it only stops, starts and waits. Every failure is named and
# makes the exit status 1.
set -euo pipefail
server="${TESVO_SERVER:-tesvo-server}"
settings="${TESVO_SETTINGS:-/etc/tesvo/settings.json}"
ready_wait="${TESVO_READY_WAIT:-30}"
front="${TESVO_FRONT_SOCKET:-}"
default_state=/run/tesvo
[ "$(id -u)" -eq 0 ] || default_state="${XDG_RUNTIME_DIR:-/tmp}/tesvo"
self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
pool="$(dirname "$self")/front_pool.sh"

usage() {
  echo "usage: $0 start N FIRST_PORT DATABASE_URI [STATE_DIR] | status|restart|stop [STATE_DIR]" >&2
  exit 2
}
say() { echo "run_instances: $*"; }
alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
ready() { # ready PORT: the instance answers readiness 200
  curl -sf -o /dev/null --max-time 2 "http://127.0.0.1:$1/webgame/ready"
}
# One line in the instance's log, in the service's own form.
log_line() { # log_line LOG LEVEL EVENT INSTANCE DETAIL_JSON
  printf '{"time":"%s","level":"%s","event":"%s","instance":"%s"%s}\n' \
    "$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)" "$2" "$3" "$4" "$5" >>"$1"
}
stopped() { ! kill -0 "$1" 2>/dev/null; } # stopped PID
successor_ready() { # successor_ready PIDFILE OLD_PID PORT: a new server there, and ready
  local now
  now="$(cat "$1" 2>/dev/null)" || return 1
  [ "$now" != "$2" ] && ready "$3"
}
wait_for() { # wait_for SECONDS COMMAND...: true once COMMAND is, polled every 0.1 s
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# The supervisor of one instance: runs the server, starts it again when it ends unasked, and
# on SIGTERM passes the signal on and ends with it.
supervise() { # supervise INDEX PORT DATABASE STATE
  local i="$1" port="$2" database="$3" state="$4"
  local log="$state/tesvo-$i.log" child="" stopping="" status began delay=1
  trap 'stopping=yes; [ -n "$child" ] && kill -TERM "$child" 2>/dev/null' TERM INT
  while [ -z "$stopping" ]; do
    # Its log lines through --log (SIGHUP reopens it), anything before them appended beside.
    # shellcheck disable=SC2094
    "$server" --host 127.0.0.1 --port "$port" --db "$database" --settings "$settings" \
      --instance "tesvo-$i" --trusted-proxy 127.0.0.1 --log "$log" >>"$log" 2>&1 </dev/null &
    child=$!
    echo "$child" >"$state/tesvo-$i.server.pid"
    began=$SECONDS
    # A trapped signal ends the wait early; wait again while the server still runs.
    while :; do
      status=0
      wait "$child" || status=$?
      kill -0 "$child" 2>/dev/null || break
    done
    child=""
    rm -f "$state/tesvo-$i.server.pid"
    [ -z "$stopping" ] || break
    log_line "$log" error server_ended "tesvo-$i" ",\"status\":$status,\"pid_of_supervisor\":$$"
    if [ "$status" -eq 0 ]; then
      delay=1  # a clean stop (a restart's SIGTERM): its successor at once
      continue
    fi
    [ $((SECONDS - began)) -lt 30 ] || delay=1
    sleep "$delay" &
    wait $! || true
    delay=$((delay * 2 > 30 ? 30 : delay * 2))
  done
}

instances() { # the indexes of the instances with a port file in STATE
  local f
  for f in "$1"/tesvo-*.port; do
    [ -f "$f" ] || continue
    f="${f##*/tesvo-}"
    echo "${f%.port}"
  done | sort -n
}

stop_one() { # stop_one STATE INDEX: true once its supervisor and server have ended
  local state="$1" i="$2" pid
  local pidfile="$state/tesvo-$i.pid"
  if alive "$pidfile"; then
    pid="$(cat "$pidfile")"
    # SIGTERM: the instance stops accepting, finishes the requests in flight (server.limits
    # stop_grace_ms, 10 s) and exits; its supervisor ends with it.
    kill "$pid" 2>/dev/null || true
    if ! wait_for 20 stopped "$pid"; then
      say "tesvo-$i (supervisor pid $pid) did not stop within 20 s"
      return 1
    fi
  fi
  rm -f "$pidfile" "$state/tesvo-$i.server.pid" "$state/tesvo-$i.port"
}

start() {
  [ $# -ge 3 ] || usage
  local n="$1" first="$2" database="$3" state="${4:-$default_state}" i port failed=""
  case "$n$first" in *[!0-9]*) usage ;; esac
  mkdir -p "$state"
  for ((i = 0; i < n; i++)); do
    if alive "$state/tesvo-$i.pid"; then
      say "tesvo-$i already runs (pid $(cat "$state/tesvo-$i.pid"), $state/tesvo-$i.pid); nothing started"
      exit 1
    fi
  done
  for ((i = 0; i < n; i++)); do
    port=$((first + i))
    echo "$port" >"$state/tesvo-$i.port"
    setsid "$self" supervise "$i" "$port" "$database" "$state" </dev/null >/dev/null 2>&1 &
    echo $! >"$state/tesvo-$i.pid"
  done
  for ((i = 0; i < n; i++)); do
    port=$((first + i))
    if wait_for "$ready_wait" ready "$port"; then
      say "tesvo-$i ready on 127.0.0.1:$port (pid $(cat "$state/tesvo-$i.server.pid" 2>/dev/null), log $state/tesvo-$i.log)"
    else
      say "tesvo-$i not ready on 127.0.0.1:$port within $ready_wait s; its log:"
      tail -5 "$state/tesvo-$i.log" 2>/dev/null | sed 's/^/  /'
      failed=yes
    fi
  done
  if [ -n "$failed" ]; then
    for ((i = 0; i < n; i++)); do stop_one "$state" "$i" || true; done
    say "nothing left running"
    exit 1
  fi
}

status() {
  local state="${1:-$default_state}" i port bad="" any=""
  for i in $(instances "$state"); do
    any=yes
    port="$(cat "$state/tesvo-$i.port")"
    if ! alive "$state/tesvo-$i.pid"; then
      say "tesvo-$i (127.0.0.1:$port): not running"
      bad=yes
    elif ! alive "$state/tesvo-$i.server.pid"; then
      say "tesvo-$i (127.0.0.1:$port): supervisor $(cat "$state/tesvo-$i.pid") is starting it again"
      bad=yes
    elif ready "$port"; then
      say "tesvo-$i (127.0.0.1:$port): ready, pid $(cat "$state/tesvo-$i.server.pid")"
    else
      say "tesvo-$i (127.0.0.1:$port): running (pid $(cat "$state/tesvo-$i.server.pid")) but not ready"
      bad=yes
    fi
  done
  [ -n "$any" ] || { say "no instances in $state"; exit 1; }
  [ -z "$bad" ]
}

restart_one() { # restart_one STATE INDEX
  local state="$1" i="$2" port old
  port="$(cat "$state/tesvo-$i.port")"
  alive "$state/tesvo-$i.pid" || { say "tesvo-$i is not running"; return 1; }
  if [ -n "$front" ]; then
    # Its requests in flight are answered; the front sends it no new ones.
    "$pool" "$front" drain "tesvo-$i" || return 1
  fi
  old="$(cat "$state/tesvo-$i.server.pid" 2>/dev/null)" || { say "tesvo-$i has no server"; return 1; }
  kill -TERM "$old" 2>/dev/null || true
  wait_for 20 stopped "$old" || { say "tesvo-$i (pid $old) did not stop"; return 1; }
  # The supervisor starts its successor.
  wait_for "$ready_wait" successor_ready "$state/tesvo-$i.server.pid" "$old" "$port" ||
    { say "tesvo-$i not ready again within $ready_wait s"; tail -5 "$state/tesvo-$i.log" | sed 's/^/  /'; return 1; }
  if [ -n "$front" ]; then
    "$pool" "$front" ready "tesvo-$i" || return 1
  fi
  say "tesvo-$i restarted (pid $old → $(cat "$state/tesvo-$i.server.pid")), ready"
}

restart() {
  local state="${1:-$default_state}" i any=""
  [ -z "$front" ] || command -v socat >/dev/null || { say "socat is needed to drain at the front"; exit 1; }
  for i in $(instances "$state"); do
    any=yes
    restart_one "$state" "$i" || exit 1
  done
  [ -n "$any" ] || { say "no instances in $state"; exit 1; }
}

stop() {
  local state="${1:-$default_state}" i bad=""
  for i in $(instances "$state"); do stop_one "$state" "$i" || bad=yes; done
  [ -z "$bad" ]
}

verb="${1:-}"
shift || true
case "$verb" in
  start) start "$@" ;;
  status) status "$@" ;;
  restart) restart "$@" ;;
  stop) stop "$@" ;;
  supervise) supervise "$@" ;;
  *) usage ;;
esac

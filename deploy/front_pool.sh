#!/usr/bin/env bash
# An instance in and out of the HAProxy pool (haproxy.cfg.template), through its admin socket,
# for a rolling restart by hand or with systemd:
#   front_pool.sh SOCKET drain NAME   no new requests to NAME; returns once it has none left
#   front_pool.sh SOCKET ready NAME   NAME back in the pool; returns once the pool sends it requests
#   front_pool.sh SOCKET state        every instance's state (2: up and taking requests; 0: down)
# NAME is the server's name in the pool (tesvo-0 ... as render_haproxy_cfg.sh names them).
# Exit 1 when the wait (15 s) runs out. Needs socat.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 SOCKET drain|ready NAME | SOCKET state" >&2; exit 2; }
socket="$1" verb="$2" name="${3:-}"
case "$name" in *[!0-9A-Za-z_.-]*) echo "not a server name: $name" >&2; exit 2 ;; esac
ask() { printf '%s\n' "$*" | socat -t 2 stdio "UNIX-CONNECT:$socket"; }
sessions() { ask "show stat" | awk -F, -v n="$name" '$1 == "tesvo_servers" && $2 == n { print $5 }'; }
state() { ask "show servers state tesvo_servers" | awk -v n="$name" '$4 == n { print $6 }'; }
wait_until() { # wait_until FUNCTION VALUE
  local _
  for _ in $(seq 150); do
    [ "$($1)" = "$2" ] && return 0
    sleep 0.1
  done
  echo "front_pool: $name: $1 is still $($1), not $2, after 15 s" >&2
  return 1
}
case "$verb" in
  drain) [ -n "$name" ] || exit 2; ask "set server tesvo_servers/$name state drain" >/dev/null; wait_until sessions 0 ;;
  ready) [ -n "$name" ] || exit 2; ask "set server tesvo_servers/$name state ready" >/dev/null; wait_until state 2 ;;
  state) ask "show servers state tesvo_servers" | awk '$4 ~ /^tesvo-/ { print $4, $6 }' ;;
  *) echo "usage: $0 SOCKET drain|ready NAME | SOCKET state" >&2; exit 2 ;;
esac

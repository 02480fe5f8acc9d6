#!/usr/bin/env bash
# Waits until a tesvo-server answers /webgame/ready with 200 (installed as tesvo-wait-ready;
# the systemd unit's ExecStartPost, so that systemd counts an instance started only then).
#   wait_ready.sh HOST:PORT [SECONDS]   exit 0 once ready, 1 when not within SECONDS (30)
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 HOST:PORT [SECONDS]" >&2; exit 2; }
address="$1" limit="${2:-30}"
case "$address$limit" in *[!0-9A-Za-z.:\[\]-]*) echo "not a HOST:PORT and seconds: $*" >&2; exit 2 ;; esac
until=$((SECONDS + limit))
until curl -sf -o /dev/null --max-time 2 "http://$address/webgame/ready"; do
  if [ "$SECONDS" -ge "$until" ]; then
    echo "tesvo-server at $address not ready within $limit s" >&2
    exit 1
  fi
  sleep 0.2
done

#!/usr/bin/env bash
# Writes a complete haproxy.cfg for the service's pool from haproxy.cfg.template.
#   render_haproxy_cfg.sh PREFIX LISTEN [--tls PEM] UPSTREAM... > PREFIX/haproxy.cfg
# LISTEN is address:port. With --tls, HAProxy is the front itself and terminates TLS with PEM
# (the certificate chain followed by its private key, in one file); without it, HAProxy
# listens behind nginx (nginx.conf.template's upstream). UPSTREAM is host:port of one
# tesvo-server, named tesvo-I for the I-th (as run_instances.sh names its instances), or
# NAME=host:port (tesvo-8100=127.0.0.1:8100 for the systemd unit tesvo-server@8100).
# HAPROXY_THREADS (default 2) sets HAProxy's threads.
set -euo pipefail
usage() { echo "usage: $0 PREFIX LISTEN [--tls PEM] UPSTREAM..." >&2; exit 2; }
[ $# -ge 3 ] || usage
prefix="$1" listen="$2"
shift 2
bind="$listen"
rules="http-response set-header X-Tesvo-Server %s"
if [ "$1" = "--tls" ]; then
  [ $# -ge 3 ] || usage
  bind="$listen ssl crt $2 alpn http/1.1"
  rules="http-request set-header X-Real-IP %[src]
    http-request set-header X-Forwarded-Proto https"
  shift 2
fi
servers="" i=0
for u in "$@"; do
  name="tesvo-$i"
  [[ "$u" != *=* ]] || { name="${u%%=*}"; u="${u#*=}"; }
  case "$name$u" in *[!0-9A-Za-z_.:\[\]-]*) echo "not a [NAME=]host:port: $name=$u" >&2; exit 2 ;; esac
  servers+="server $name $u
    "
  i=$((i + 1))
done
threads="${HAPROXY_THREADS:-2}"
case "$threads" in '' | *[!0-9]*) echo "HAPROXY_THREADS is not a number" >&2; exit 2 ;; esac
mkdir -p "$prefix"
case "$prefix$bind" in *$'\n'*) echo "no line break in arguments" >&2; exit 2 ;; esac
# Fields are filled in on the lines that are not comments; awk takes the values as they are.
awk -v prefix="$prefix" -v bind="$bind" -v threads="$threads" -v rules="$rules" \
  -v servers="$servers" '
  function put(line, field, value,   at) {
    while ((at = index(line, field)) > 0)
      line = substr(line, 1, at - 1) value substr(line, at + length(field))
    return line
  }
  /^[ \t]*#/ { print; next }
  { $0 = put($0, "@PREFIX@", prefix); $0 = put($0, "@BIND@", bind)
    $0 = put($0, "@THREADS@", threads); $0 = put($0, "@FRONT_RULES@", rules)
    $0 = put($0, "@SERVERS@", servers); print }' \
  "$(dirname "${BASH_SOURCE[0]}")/haproxy.cfg.template"

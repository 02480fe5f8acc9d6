#!/usr/bin/env bash
# Writes a complete haproxy.cfg for the service's front from haproxy.cfg.template.
#   render_haproxy_cfg.sh PREFIX LISTEN PEM UPSTREAM... > PREFIX/haproxy.cfg
# LISTEN is the https listener's address:port; PEM the certificate chain followed by its
# private key, in one file (cat fullchain.pem privkey.pem). UPSTREAM is host:port of one
# tesvo-server, named tesvo-I for the I-th (as run_instances.sh names its instances), or
# NAME=host:port (tesvo-8100=127.0.0.1:8100 for the systemd unit tesvo-server@8100).
# HAPROXY_THREADS (default 2) sets HAProxy's threads; run as root, its worker runs as
# HAPROXY_USER (default haproxy, the Debian package's user).
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 PREFIX LISTEN PEM UPSTREAM..." >&2; exit 2; }
prefix="$1" listen="$2" pem="$3"
shift 3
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
case "$listen" in *[!0-9A-Za-z_.:\[\]*-]*) echo "not an address:port: $listen" >&2; exit 2 ;; esac
# HAProxy reads a path up to the first blank.
case "$prefix$pem" in *[[:space:]]*) echo "no blanks in PREFIX or PEM" >&2; exit 2 ;; esac
user_lines=""
if [ "$(id -u)" -eq 0 ]; then
  user="${HAPROXY_USER:-haproxy}"
  case "$user" in '' | *[!0-9A-Za-z_.-]*) echo "not a user name: $user" >&2; exit 2 ;; esac
  user_lines="user $user
    group $(id -gn "$user" 2>/dev/null || echo "$user")"
fi
mkdir -p "$prefix"
# Fields are filled in on the lines that are not comments; awk takes the values as they are.
awk -v prefix="$prefix" -v listen="$listen" -v pem="$pem" -v threads="$threads" \
  -v servers="$servers" -v user="$user_lines" '
  function put(line, field, value,   at) {
    while ((at = index(line, field)) > 0)
      line = substr(line, 1, at - 1) value substr(line, at + length(field))
    return line
  }
  /^[ \t]*#/ { print; next }
  { $0 = put($0, "@PREFIX@", prefix); $0 = put($0, "@LISTEN@", listen)
    $0 = put($0, "@PEM@", pem); $0 = put($0, "@THREADS@", threads)
    $0 = put($0, "@SERVERS@", servers); $0 = put($0, "@USER@", user); print }' \
  "$(dirname "${BASH_SOURCE[0]}")/haproxy.cfg.template"

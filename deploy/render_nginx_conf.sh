#!/usr/bin/env bash
# Writes a complete nginx.conf for the service's front from nginx.conf.template.
#   render_nginx_conf.sh PREFIX LISTEN CERTIFICATE KEY UPSTREAM > PREFIX/nginx.conf
# UPSTREAM is host:port of the HAProxy pool (render_haproxy_cfg.sh) that spreads the requests
# over the tesvo-servers and takes a failing one out; nginx never marks it down. NGINX_WORKERS (default auto) sets the worker
# processes; when run as root the workers run as NGINX_USER (default www-data).
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: $0 PREFIX LISTEN CERTIFICATE KEY UPSTREAM" >&2; exit 2; }
prefix="$1" listen="$2" certificate="$3" key="$4"
shift 4
upstreams=""
for u in "$@"; do upstreams+="server $u max_fails=0; "; done
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user ${NGINX_USER:-www-data};"
mkdir -p "$prefix"
# '|' cannot occur in the paths we are given by the caller; refuse it rather than mangle.
case "$prefix$listen$certificate$key$upstreams" in *'|'*) echo "no '|' in arguments" >&2; exit 2 ;; esac
sed -e "s|@PREFIX@|$prefix|g" -e "s|@LISTEN@|$listen|g" -e "s|@CERTIFICATE@|$certificate|g" \
  -e "s|@CERTIFICATE_KEY@|$key|g" -e "s|@UPSTREAMS@|$upstreams|g" \
  -e "s|@WORKERS@|${NGINX_WORKERS:-auto}|g" -e "s|@USER@|$user_line|g" \
  "$(dirname "${BASH_SOURCE[0]}")/nginx.conf.template"

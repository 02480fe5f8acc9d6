#!/usr/bin/env bash
# Writes a PNG of every screen, panel and dialog of the game into DIR: the desktop host plays
# a whole visit headless against a throw-away web service while the game saves each new
# screen once it has come to rest; the first picture of each screen is kept. Fails when the
# visit missed a screen of its tour.
#   tools/screens.sh BUILD_DIR DIR
set -euo pipefail
build="$1" out="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/server/tesvo-server" --port 0 --db "$work/service.db" \
  --settings "$root/Data/settings.json" >"$work/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "screens: the web service did not start" >&2; exit 1; }

# TESVO_CONTRAST_REPORT names a file for the contrast of every text of every screen.
contrast=()
[ -n "${TESVO_CONTRAST_REPORT:-}" ] && contrast=(--contrast "$TESVO_CONTRAST_REPORT")
"$build/app/tesvorika" --headless --autoplay --server "http://127.0.0.1:$port" \
  --data-dir "$work/data" --user "screens" --screens "$work/shots" --frames 60000 "${contrast[@]}" \
  >"$work/game.out" 2>&1 || { grep '^autoplay' "$work/game.out" >&2; exit 1; }
grep '^autoplay: done' "$work/game.out"

mkdir -p "$out"
declare -A seen=()
n=0
for shot in "$work"/shots/*.png; do
  name="${shot##*/}"
  name="${name#*_}"  # drop the frame-order number
  [ -n "${seen[$name]:-}" ] && continue
  seen[$name]=1
  n=$((n + 1))
  cp "$shot" "$out/$(printf '%02d' "$n")_$name"
done
# Every screen the visit reached must have its picture.
missing=""
for screen in $(sed -n 's/^autoplay: screens://p' "$work/game.out"); do
  [ -n "${seen[$screen.png]:-}" ] || missing+=" $screen"
done
[ -z "$missing" ] || { echo "screens: no picture of$missing" >&2; exit 1; }
echo "screens: $n pictures in $out"

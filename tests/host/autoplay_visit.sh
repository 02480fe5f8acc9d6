#!/usr/bin/env bash
# A whole visit played by the desktop host, twice against one service: the second run, on a
# fresh data directory (a new phone), finds the first run's statistics restored. Each visit
# must reach every screen of the tour (the autoplayer fails one that does not); the screens
# most easily lost are named here as well.
#   autoplay_visit.sh TESVORIKA TESVO_SERVER SETTINGS
set -euo pipefail
game="$1" server="$2" settings="$3"
work="$(mktemp -d)"
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --port 0 --db "$work/service.db" --settings "$settings" >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the service did not start"; cat "$work/server.out"; exit 1; }

user="visitor_$$"
run() { # run DATA_DIR → the game's output
  timeout 300 "$game" --headless --autoplay --server "http://127.0.0.1:$port" \
    --data-dir "$1" --user "$user" --frames 60000
}

# reached OUTPUT → fails unless the visit reached every screen named below
reached() {
  local line screen
  line="$(echo "$1" | grep '^autoplay: screens:') " || { echo "no screens line"; return 1; }
  for screen in title-help-1 title-help-2 title-help-3 title-introduction title-about \
      lobby-shop lobby-mall lobby-friends lobby-cheer lobby-avatar quiz-gift quiz-shop \
      quiz-end quiz-results quiz-statistics lobby-books quiz-book quiz-book-end lobby-mistakes; do
    [[ "$line" == *" $screen "* ]] || { echo "the visit did not reach $screen"; return 1; }
  done
}

first="$(run "$work/phone1")"
echo "$first"
reached "$first"
echo "$first" | grep -q "^autoplay: signed in as $user: best=0 level=1 coins=0$"
summary="$(echo "$first" | grep '^autoplay: done ')"
best="$(echo "$summary" | sed -n 's/.* best=\([0-9]*\).*/\1/p')"
[ "$best" -gt 0 ] || { echo "the first visit scored nothing"; exit 1; }

second="$(run "$work/phone2")"
echo "$second"
echo "$second" | grep -q "^autoplay: signed in as $user: best=$best "
echo "$second" | grep -q '^autoplay: done '
reached "$second"
echo "1 passed, 0 failed"

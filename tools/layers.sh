#!/usr/bin/env bash
# Checks that each folder of the product includes only the folders below it, so that the
# dependencies between folders point one way. Exits non-zero naming every include that points
# elsewhere. Tests, benchmarks, fuzz targets and tools may include anything.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# folder: the folders it may include. data/ and net/ still call each other (the profile's
# copy on the web service). host/ plays the game through the scenes' automation surfaces in
# ui/ and signs its own requests to the service, but includes no scene.
declare -A allowed=(
  [util]=""
  [learning]="util"
  [settings]=""
  [signing]=""
  [engine]="settings"
  [bridge]="engine util settings"
  [netlib]="util"
  [data]="learning bridge engine net util settings"
  [net]="data learning bridge engine signing util settings"
  [ui]="engine util settings"
  [scenes]="ui data net learning bridge engine signing util settings"
  [app]="host scenes ui data net learning bridge engine signing util settings"
  [host]="ui data bridge engine signing util settings"
  [server]="signing settings"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")"
    [ "$target" = "$folder" ] && continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file: $folder/ may not include $target/: ${line#*:}"
      status=1
    fi
  done < <(grep -rHE '^#include "[a-z]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status

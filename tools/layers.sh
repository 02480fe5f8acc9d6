#!/usr/bin/env bash
# Checks that each folder of the product includes only the folders cmake/Layers.txt allows it,
# so that the dependencies between folders point one way. Exits non-zero naming every include
# that points elsewhere. The programs above the product (tests, benchmarks, fuzz targets,
# tools, examples) may include anything.
#   tools/layers.sh                  the include check
#   tools/layers.sh --folders        every folder of the list, in order
#   tools/layers.sh --header-filter  the HeaderFilterRegex that .clang-tidy must hold
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# folder: the folders it may include ("*" for any), in the list's order.
declare -A allowed=()
folders=()
while IFS= read -r line; do
  folder="${line%%:*}"
  deps="${line#*:}"
  folders+=("$folder")
  allowed[$folder]="$(xargs <<<"$deps")"
done < <(grep -E '^[a-z]+:' cmake/Layers.txt)

case "${1:-}" in
  --folders)
    printf '%s\n' "${folders[@]}"
    exit 0
    ;;
  --header-filter)
    sorted="$(printf '%s\n' "${folders[@]}" | sort | paste -sd '|')"
    printf "'/(%s)/'\n" "$sorted"
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: tools/layers.sh [--folders|--header-filter]" >&2
    exit 2
    ;;
esac

status=0
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  [ "${allowed[$folder]}" = "*" ] && continue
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

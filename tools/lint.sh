#!/usr/bin/env bash
# The gate over the sources: every project source formatted as .clang-format says, every
# include pointing down the folder order of cmake/Layers.txt (tools/layers.sh), no colour
# defined outside the look, .clang-tidy's header filter naming every folder of that list, and
# no finding of the .clang-tidy checks. Exits non-zero on the first kind of failure
# found.
#   tools/lint.sh BUILD_DIR     BUILD_DIR holds compile_commands.json (any configured build)
# Runs clang-tidy on TESVO_JOBS files at a time (default: every core).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:?usage: tools/lint.sh BUILD_DIR}"
JOBS="${TESVO_JOBS:-$(nproc)}"
cd "$ROOT"

log() { printf '[lint] %s\n' "$*" >&2; }

# Every C++ file git knows of (tracked or new), so that the check sees what a commit would.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
  grep -v '^build')
log "format check of ${#sources[@]} files"
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  log "formatting differs: run clang-format -i on the files above"
  exit 1
fi

log "include directions between folders"
if ! "$ROOT/tools/layers.sh"; then
  log "a folder includes one above it: see tools/layers.sh for the order"
  exit 1
fi

# The engine keeps its own defaults (a caret, a clear layer); the game's colours are the look's.
log "colours only in the look (ui/Look.h)"
if git grep -nE 'Color[34]B *[({] *[0-9]' -- '*.cpp' '*.h' ':!ui/Look.h' ':!engine/' ':!tests/' \
    ':!bench/' ':!fuzz/'; then
  log "a colour defined outside the look: add it to ui/Look.h"
  exit 1
fi

log "clang-tidy's header filter against cmake/Layers.txt"
filter="HeaderFilterRegex: $("$ROOT/tools/layers.sh" --header-filter)"
if ! grep -qxF "$filter" .clang-tidy; then
  log ".clang-tidy must hold the line: $filter"
  exit 1
fi

log "README's Layout table against cmake/Layers.txt"
mapfile -t listed < <("$ROOT/tools/layers.sh" --folders | while read -r f; do [ -d "$f" ] && echo "$f"; done)
mapfile -t rows < <(sed -n '/^## Layout/,/^## [^L]/p' README.md | sed -nE 's/^\| `([a-z]+)\/.*/\1/p' |
  while read -r f; do [[ " ${listed[*]} " == *" $f "* ]] && echo "$f"; done)
if [ "${listed[*]}" != "${rows[*]}" ]; then
  log "README's Layout table must have a row for each folder, in the order of cmake/Layers.txt:"
  log "  list:   ${listed[*]}"
  log "  README: ${rows[*]}"
  exit 1
fi

[ -f "$BUILD/compile_commands.json" ] || { log "no $BUILD/compile_commands.json"; exit 2; }
# Each translation unit once (benchmarks and fuzz targets recompile some test sources).
mapfile -t units < <(python3 - "$BUILD/compile_commands.json" "$ROOT" <<'PY'
import json, os, sys
root = sys.argv[2] + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and not path.startswith(root + "build") and path not in seen:
        seen.add(path)
        print(path)
PY
)
log "clang-tidy over ${#units[@]} units, $JOBS at a time"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
if ! printf '%s\n' "${units[@]}" |
    xargs -P "$JOBS" -n 4 clang-tidy -p "$BUILD" --quiet >"$out" 2>/dev/null; then
  grep -E 'error:|warning:' -A3 "$out" | grep -v '^--$' || cat "$out"
  log "clang-tidy findings: $(grep -cE '(error|warning):' "$out")"
  exit 1
fi
log "clean"

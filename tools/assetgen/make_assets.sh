#!/usr/bin/env bash
# Rebuilds the picture and sound generator and rewrites the game's pictures and sounds in Data/.
# Needs the build packages plus the generator's own (GENERATOR_PACKAGES in ./tesvo: the MP3
# encoder), which it installs when they are missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TESVO_ASSET_BUILD:-$ROOT/build-assetgen}"

eval "$(grep '^GENERATOR_PACKAGES=' "$ROOT/tesvo")"
missing=()
for p in "${GENERATOR_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target assetgen

WAVS="$(mktemp -d)"
trap 'rm -rf "$WAVS"' EXIT
"$BUILD/tools/assetgen/assetgen" --pictures "$ROOT/Data" --sounds "$WAVS"

for wav in "$WAVS"/*.wav; do
  name="$(basename "$wav" .wav)"
  # Music at 64 kbit/s, effects at 48: small files, and a mono tone needs no more.
  rate=48
  case "$name" in MainMenu|title) rate=64 ;; esac
  lame --quiet -m m -b "$rate" "$wav" "$ROOT/Data/$name.mp3"
done
echo "assetgen: pictures and sounds written to $ROOT/Data"

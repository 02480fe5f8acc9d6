#!/usr/bin/env bash
# The libraries' API reference builds with Doxygen and without a single warning.
set -euo pipefail
src="$(cd "$1" && pwd)"
if ! command -v doxygen >/dev/null; then
    echo "doxygen is not installed: the reference test is skipped"
    exit 77
fi
out="$(mktemp -d /tmp/tesvo-docs-XXXXXX)"
trap 'rm -rf "$out"' EXIT
cd "$src"
TESVO_VERSION=test TESVO_DOCS_OUT="$out" doxygen docs/Doxyfile
if [ -s "$out/warnings.log" ]; then cat "$out/warnings.log"; exit 1; fi
for page in index.html classxnCSVReader.html classtesvo_1_1netlib_1_1ServerNet.html classxnDownloader.html; do
    test -f "$out/html/$page" || { echo "missing $page"; exit 1; }
done
# Internal pieces stay out of the reference.
if ls "$out/html" | grep -q 'SocketChannel\|KeyedMap'; then echo "internal classes documented"; exit 1; fi
echo "reference built without warnings"

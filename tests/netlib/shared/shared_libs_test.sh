#!/usr/bin/env bash
# The libraries built shared (-DBUILD_SHARED_LIBS=ON) on their own, installed into a temporary
# prefix: each is a shared library that exports its public API and nothing of the internals,
# and a consumer project builds and runs against them.
#   shared_libs_test.sh SOURCE_DIR
set -euo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d /tmp/tesvo-shared-XXXXXX)"
trap 'rm -rf "$work"' EXIT
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

cmake -S "$src" -B "$work/libs" "${generator[@]}" -DTESVO_LIBS_ONLY=ON -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/prefix" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/libs" -j 2 >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
cmake --install "$work/libs" >/dev/null

fail=0
exported() { nm -DC --defined-only "$1" | sed 's/^[0-9a-f]* [A-Za-z] //'; }
for lib in util netlib downloader; do
    so="$(find "$work/prefix" -name "libtesvo_$lib.so" | head -1)"
    if [ -z "$so" ]; then echo "no libtesvo_$lib.so installed"; fail=1; continue; fi
    exported "$so" >"$work/$lib.syms"
done
expect() { # expect LIB PATTERN: a public name is exported
    grep -q "$2" "$work/$1.syms" || { echo "libtesvo_$1.so does not export $2"; fail=1; }
}
refuse() { # refuse LIB PATTERN: an internal name is not
    if grep -q "$2" "$work/$1.syms"; then echo "libtesvo_$1.so exports $2"; fail=1; fi
}
[ "$fail" -eq 0 ] || exit 1
expect util '^xnCSVReader::Create'
expect util '^xnCSVStream::Next'
expect util '^xnGetTickCount'
expect netlib '^NETWORKAPI::Init'
expect netlib '^xnNetwork::Connect'
expect netlib '^tesvo::netlib::ServerNet::Decode'
expect netlib '^tesvo::netlib::SetLogSink'
expect downloader '^xnDownloader::Start'
refuse netlib 'tesvo::netlib::xnUDP_Socket::'
refuse netlib 'tesvo::netlib::SocketChannel::'
refuse netlib 'tesvo::netlib::xnUDP_Client::'
refuse netlib 'lzo1x_'
test -f "$work/prefix/share/doc/tesvo/netlib/CHANGELOG.md" || { echo "no changelog installed"; fail=1; }
test -f "$work/prefix/share/doc/tesvo/util/README.md" || { echo "no guide installed"; fail=1; }
[ "$fail" -eq 0 ] || exit 1

# A program outside the tree links them and runs.
cmake -S "$src/tests/tools/consumer" -B "$work/consumer" "${generator[@]}" \
    -DTESVO_EXAMPLES_DIR="$src/examples" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >"$work/consumer-configure.log" || { cat "$work/consumer-configure.log"; exit 1; }
cmake --build "$work/consumer" -j 2 >"$work/consumer-build.log" ||
    { tail -50 "$work/consumer-build.log"; exit 1; }
ldd "$work/consumer/global_names" | grep -q "libtesvo_netlib.so" ||
    { echo "global_names is not linked to the shared netlib"; exit 1; }
"$work/consumer/global_names"
echo "shared libraries export only the public API"

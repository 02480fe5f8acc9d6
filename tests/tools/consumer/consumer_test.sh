#!/usr/bin/env bash
# The libraries as a program outside the tree gets them.
#   consumer_test.sh install SOURCE_DIR   build the libraries alone with the game's packages
#                                         unfindable, install them into a temporary prefix,
#                                         then build the consumer project against it twice
#                                         (find_package, pkg-config) and run its programs
#   consumer_test.sh subdir SOURCE_DIR    configure a consumer that adds the tree with
#                                         add_subdirectory: only the libraries, no game packages
set -euo pipefail
mode="$1"
src="$(cd "$2" && pwd)"
jobs=2
work="$(mktemp -d /tmp/tesvo-consumer-XXXXXX)"
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

# An empty pkg-config search path and disabled CMake packages: sdl2, jsoncpp, sqlite3, GTest,
# httplib cannot be found, so any look for them fails the configure step.
mkdir -p "$work/no-packages"
unfindable=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_jsoncpp=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)

step() { printf '== %s\n' "$*"; }

run_chat() { # run_chat BUILD_DIR
    local bin="$1/examples" port_line port
    "$bin/chat_server" --until-empty >"$work/server.out" 2>&1 &
    server_pid=$!
    for _ in $(seq 200); do
        port_line="$(grep -m1 '^listening on ' "$work/server.out" || true)"
        [ -n "$port_line" ] && break
        sleep 0.05
    done
    port="${port_line#listening on }"
    [ -n "$port" ] || { echo "chat_server did not start"; cat "$work/server.out"; return 1; }
    "$bin/chat_client" 127.0.0.1 "$port" --count 1000 | tee "$work/client.out"
    grep -qx 'sent 1000 received 1000 wrong 0' "$work/client.out"
    # The server ends by itself once its one client has left; a client gone silently is
    # forgotten after the peer timeout, so it is told to stop instead of waited for.
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

check_consumer() { # check_consumer BUILD_DIR
    local b="$1"
    # Line 0 only counts the columns: its cells, not its text.
    printf 'x,x\nname,kind\n' >"$work/words.csv"
    printf 'apple,fruit\nleek,vegetable\napple,again\n' >>"$work/words.csv"
    "$b/examples/csvprint" "$work/words.csv" >"$work/csv.out"
    printf 'columns: 2\nnames: name | kind\napple | fruit\nleek | vegetable\n' >"$work/csv.want"
    diff -u "$work/csv.want" "$work/csv.out"
    "$b/global_names"
    run_chat "$b"
}

case "$mode" in
install)
    step "libraries alone, game packages unfindable"
    PKG_CONFIG_LIBDIR="$work/no-packages" cmake -S "$src" -B "$work/libs" "${generator[@]}" \
        --no-warn-unused-cli -DTESVO_LIBS_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/stage" \
        "${unfindable[@]}" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
    cmake --build "$work/libs" -j "$jobs" >"$work/build.log" || { tail -50 "$work/build.log"; exit 1; }
    cmake --install "$work/libs" >/dev/null
    # Installed files refer only to their own place: the prefix moves after installing.
    mv "$work/stage" "$work/prefix"
    prefix="$work/prefix"
    test -f "$prefix/include/tesvo/netlib/ServerNet.h"
    ! grep -rq "$work/stage" "$prefix" || { echo "installed files name the install location"; exit 1; }

    step "the archives define no global names but the front's"
    python3 "$src/tests/tools/consumer/global_symbols.py" $(find "$prefix" -name 'libtesvo_*.a')

    step "every installed header compiles on its own"
    (cd "$prefix/include/tesvo" && find . -name '*.h' | sed 's|^\./||' | sort) >"$work/headers"
    if ! xargs -P "$jobs" -I{} sh -c 'printf "#include \"%s\"\n" "{}" |
            c++ -std=c++17 -fsyntax-only -Werror -Wall -Wextra -I"$1" -x c++ - || echo "{}" >>"$2"' \
            _ "$prefix/include/tesvo" "$work/bad-headers" <"$work/headers" || [ -s "$work/bad-headers" ]; then
        echo "headers that do not compile alone:"; cat "$work/bad-headers"; exit 1
    fi

    step "consumer with find_package"
    cmake -S "$src/tests/tools/consumer" -B "$work/by-cmake" "${generator[@]}" \
        -DTESVO_EXAMPLES_DIR="$src/examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$work/by-cmake" -j "$jobs" >"$work/by-cmake.log" || { cat "$work/by-cmake.log"; exit 1; }
    check_consumer "$work/by-cmake"

    step "consumer with pkg-config"
    pc_dir="$(dirname "$(find "$prefix" -name tesvo-util.pc | head -1)")"
    PKG_CONFIG_PATH="$pc_dir" cmake -S "$src/tests/tools/consumer" -B "$work/by-pc" \
        "${generator[@]}" -DTESVO_EXAMPLES_DIR="$src/examples" -DTESVO_EXAMPLES_PKGCONFIG=ON >/dev/null
    cmake --build "$work/by-pc" -j "$jobs" >"$work/by-pc.log" || { cat "$work/by-pc.log"; exit 1; }
    check_consumer "$work/by-pc"
    ;;
subdir)
    step "consumer adding the tree with add_subdirectory"
    PKG_CONFIG_LIBDIR="$work/no-packages" cmake -S "$src/tests/tools/consumer" -B "$work/sub" \
        "${generator[@]}" -DTESVO_EXAMPLES_DIR="$src/examples" -DTESVO_SOURCE_DIR="$src" \
        --no-warn-unused-cli -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${unfindable[@]}" >"$work/sub.log" ||
        { cat "$work/sub.log"; exit 1; }
    grep -q 'TESVO_LIBS_ONLY:BOOL=ON' "$work/sub/CMakeCache.txt"
    # The game's targets are not there.
    if grep -q 'tesvo_engine' "$work/sub/build.ninja"; then echo "the game is built too"; exit 1; fi
    cmake --build "$work/sub" -j "$jobs" --target flags_probe >"$work/sub-build.log" ||
        { tail -50 "$work/sub-build.log"; exit 1; }
    # The libraries' warnings, source-path define and include root stay their own.
    probe="$(grep -E '"command".*flags_probe' "$work/sub/compile_commands.json")"
    [ -n "$probe" ] || { echo "no compile command for the probe"; exit 1; }
    for leak in -Wall -Wextra TESVO_SOURCE_DIR "-I$src " "-I$src\""; do
        if [[ "$probe" == *"$leak"* ]]; then echo "the libraries leak $leak: $probe"; exit 1; fi
    done
    ;;
*) echo "usage: consumer_test.sh install|subdir SOURCE_DIR" >&2; exit 2 ;;
esac
echo "consumer test ($mode) passed"

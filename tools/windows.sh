#!/usr/bin/env bash
# The Windows stage: cross-builds the library, tandrel.exe, ts3sim.exe and the core, threaded and
# tool test programs with mingw-w64 (cmake/mingw-w64.cmake) into build/windows, then runs under Wine:
#   QueryTests.exe, ThreadedTests.exe (in two shards), ToolTests.exe  all at once, each in a process
#       of its own; their servers are the simulator's library, cross-built into them, on 127.0.0.1
#   tandrel.exe end to end  with tandrel.ini and Tandrel.txt (ANSI code page, CR LF, no byte-order
#       mark) beside it, against a native ts3sim on 127.0.0.1 (Wine shares the loopback), the
#       channel given on standard input as Windows writes it ("12\r\n"); checks the exit code and
#       the moves the simulator reports
# Usage: tools/windows.sh [NATIVE_TS3SIM]  (default: build/release's ts3sim, built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/windows
jobs=$(nproc)
native_sim=${1:-build/release/tools/simulator/ts3sim}
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's ANSI code page follows the locale: Windows-1252 under en_US / C.
export LC_ALL=C.UTF-8
wine=$(command -v wine || command -v wine64)
work=$(mktemp -d)
sim_pid=

cleanup() {
    if [ -n "$sim_pid" ]; then
        kill -TERM "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    # Ends this prefix's wineserver (and only it), started by this script.
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

step() {
    local start=$SECONDS status=0
    echo "-- $1"
    shift
    "$@" || status=$?
    echo "   ($((SECONDS - start)) s)"
    return $status
}

cross_build() {
    # -O1: it compiles in about the time of -O0, but its objects are a fraction of the size, so the
    # static links take a second instead of twenty, and the tests run faster under Wine.
    ./tools/configure.sh "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE= \
        -DCMAKE_CXX_FLAGS=-O1 -DQUORIN_INSTALL=OFF
    cmake --build "$build" -j"$jobs" --target tandrel ts3sim QueryTests ThreadedTests ToolTests
}

native_simulator() {
    if [ ! -x "$native_sim" ]; then
        native_sim=build/linux/tools/simulator/ts3sim
        ./tools/configure.sh build/linux -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_TOOL=OFF -DQUORIN_INSTALL=OFF
        cmake --build build/linux -j"$jobs" --target ts3sim
    fi
}

# The first start of a prefix creates it (about half a minute); later starts take seconds.
start_wine() {
    "$wine" "$build/tandrel.exe" --version
}

# The programs run at once, ThreadedTests (the longest, mostly waiting) in two shards; each one's
# output is shown whole, in order, once it has ended.
run_tests() {
    local failed=0 i pids=()
    local programs=(QueryTests ThreadedTests ThreadedTests ToolTests) shards=("" 0 1 "")
    for i in "${!programs[@]}"; do
        (
            if [ -n "${shards[$i]}" ]; then export GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=${shards[$i]}; fi
            exec timeout 300 "$wine" "$build/tests/${programs[$i]}.exe" --gtest_brief=1
        ) >"$work/run$i.out" 2>&1 &
        pids+=($!)
    done
    for i in "${!programs[@]}"; do
        echo "   ${programs[$i]}.exe${shards[$i]:+ (shard $((shards[$i] + 1)) of 2)}"
        wait "${pids[$i]}" || failed=1
        cat "$work/run$i.out"
    done
    return $failed
}

end_to_end() {
    # ts3sim's first line names its port; later lines report the moves it carried out.
    mkfifo "$work/sim.out"
    "$native_sim" --port 0 --population demo --password demo-pass >"$work/sim.out" 2>&1 &
    sim_pid=$!
    exec 3<"$work/sim.out"
    local line
    read -r -t 10 -u 3 line || { echo "ts3sim did not start" >&2; return 1; }
    local port=${line##*:}
    echo "   ts3sim (native) on 127.0.0.1:$port"

    printf '[Settings]\r\nHost=127.0.0.1\r\nPort=%s\r\nUser=serveradmin\r\nPass=demo-pass\r\nServer=1\r\nNickname=Gather Bot\r\n' \
        "$port" >"$build/tandrel.ini"
    # In the ANSI code page (Windows-1252), without a byte-order mark, as Notepad saved it of old.
    printf 'jürgen\r\nRED FOX\r\nÆRØSKØBING\r\nNobody Online\r\n' | iconv -f UTF-8 -t WINDOWS-1252 >"$build/Tandrel.txt"

    local status=0
    printf '12\r\n' | timeout 60 "$wine" "$build/tandrel.exe" >"$work/tandrel.out" 2>&1 || status=$?
    sed 's/^/   | /' "$work/tandrel.out"
    kill -TERM "$sim_pid"
    wait "$sim_pid" || true
    sim_pid=
    local moves
    moves=$(timeout 10 cat <&3 | grep '^moved ' || true)
    exec 3<&-
    echo "$moves" | sed 's/^/   /'
    if [ "$status" -ne 0 ]; then
        echo "tandrel.exe exited with $status" >&2
        return 1
    fi
    local expected
    for expected in "Jürgen" "Red Fox" "Ærøskøbing"; do
        if ! grep -q "$expected" <<<"$moves"; then
            echo "ts3sim reports no move of $expected" >&2
            return 1
        fi
    done
    if [ "$(grep -c . <<<"$moves")" -ne 3 ]; then
        echo "ts3sim reports other moves than the three listed users online" >&2
        return 1
    fi
}

step "cross-build (mingw-w64)" cross_build
step "native ts3sim" native_simulator
step "Wine prefix" start_wine
failed=0
step "test programs under Wine" run_tests || failed=1
step "tandrel.exe end to end under Wine" end_to_end || failed=1
exit $failed

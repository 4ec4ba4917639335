#!/usr/bin/env bash
# Builds and runs every test, each configuration compiled once and only with what it runs:
#   release  Release build (GCC) of the library, tool, simulator and benchmarks: compiled, not run
#            (catches what only the optimizer warns about); then installed, and examples/ built
#            against the installed package and run against the simulator
#   gcc-tests  the test programs compiled by GCC at -O3 in release's tree, so that a warning only
#            GCC raises stops CI as well: started after release at idle priority, it takes the
#            CPU the other stages leave unused; its stage at the end waits for it
#   asan     every test under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
#   tsan     the threaded, fault and SSH tests under ThreadSanitizer (clang)
#   fuzz     each libFuzzer target of tests/fuzz/ for 6 s, all at once
#   windows  cross-build with mingw-w64; the core, threaded and tool tests and tandrel.exe end to
#            end under Wine, against release's native ts3sim (tools/windows.sh)
#   docs     the reference from the interface headers, failing on any Doxygen warning (tools/docs.sh)
#   format   the C++ files changed, against .clang-format (tools/check-format.sh)
# The time of each stage, wall and CPU (user and system), is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc)
# Most tests spend their time waiting on loopback sockets and timers: twice as many run at once
# as there are cores.
test_jobs=$((jobs * 2))
timings=()

# Sets cpu to the CPU seconds (user and system) of the children waited for so far. The shell's
# own `times`, run in this shell: a subshell would count only its own children.
cpu=0
cpu_file=$(mktemp)
gcc_tests_pid=
cleanup() {
    # A stage that failed leaves the background build running: it ends with the script.
    [ -n "$gcc_tests_pid" ] && kill -- -"$gcc_tests_pid" 2>/dev/null
    rm -f "$cpu_file"
}
trap cleanup EXIT
children_cpu() {
    times >"$cpu_file"
    cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file")
}

stage() {
    local name=$1 start=$SECONDS before
    shift
    children_cpu
    before=$cpu
    echo "== $name"
    "$@"
    children_cpu
    timings+=("$(printf '%-9s %4d s wall %5d s CPU' "$name" $((SECONDS - start)) $((cpu - before)))")
}

# Ninja keeps both cores busy across targets; the linkers are the fast ones Debian ships with the
# compilers (gold with binutils, lld with clang).
configure_and_build() {
    local dir=$1
    shift
    ./tools/configure.sh "build/$dir" "$@"
    cmake --build "build/$dir" -j"$jobs"
}

gcc_build() {
    configure_and_build "$@" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold
}

# The sanitizer builds use clang: at -O0 with instrumentation it compiles in about half of GCC's
# time, and its sanitizers are the reference ones (libFuzzer's stage uses clang as well).
clang_build() {
    configure_and_build "$@" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
}

release() {
    gcc_build release -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_BENCH=ON
    ./tools/examples.sh build/release
}

# Runs as a job of its own (a process group that cleanup can end whole), bounded in time. Not in a
# session of its own: with the kernel's autogroups a new session would get an equal share of the
# CPU whatever its priority, and slow the stages in front of it.
gcc_tests_log=build/release/gcc-tests.log
start_gcc_tests() {
    ./tools/configure.sh build/release -DQUORIN_BUILD_TESTS=ON
    local idle=(chrt --idle 0)
    "${idle[@]}" true 2>/dev/null || idle=(nice -n 19)
    set -m
    timeout 1800 "${idle[@]}" cmake --build build/release -j"$jobs" >"$gcc_tests_log" 2>&1 &
    gcc_tests_pid=$!
    set +m
}

gcc_tests() {
    local status=0
    wait "$gcc_tests_pid" || status=$?
    gcc_tests_pid=
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$gcc_tests_log"
        echo "the GCC build of the tests failed (exit status $status; whole log: $gcc_tests_log)"
        return 1
    fi
}

asan() {
    clang_build asan -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=address,undefined -DQUORIN_INSTALL=OFF
    ctest --test-dir build/asan --output-on-failure -j"$test_jobs" --timeout 300
}

tsan() {
    clang_build tsan -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=thread -DQUORIN_TESTS="threaded;faults;ssh;webquery" \
        -DQUORIN_BUILD_TOOL=OFF -DQUORIN_INSTALL=OFF
    ctest --test-dir build/tsan --output-on-failure -j"$test_jobs" --timeout 300
}

stage release release
start_gcc_tests
stage asan asan
stage tsan tsan
stage fuzz ./tools/fuzz.sh 6
stage windows ./tools/windows.sh build/release/tools/simulator/ts3sim
stage gcc-tests gcc_tests
stage docs ./tools/docs.sh
stage format ./tools/check-format.sh

echo "== time per stage"
printf '%s\n' "${timings[@]}"

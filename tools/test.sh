#!/usr/bin/env bash
# Builds and runs every test: a plain build, then one under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded and fault tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
jobs=$(nproc)

run_variant() {
    local name=$1 sanitize=$2 filter=$3
    echo "== $name build"
    cmake -S . -B "build/$name" -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE="$sanitize" >/dev/null
    cmake --build "build/$name" -j"$jobs"
    ctest --test-dir "build/$name" --output-on-failure -j"$jobs" --timeout 300 $filter
}

run_variant plain "" ""
run_variant asan "address,undefined" ""
if [ -d src/threaded ] && ls tests/threaded/*.cpp >/dev/null 2>&1; then
    run_variant tsan "thread" "-L threaded|faults"
fi
# A short run of every fuzz target from its corpus (clang, libFuzzer).
./tools/fuzz.sh 15

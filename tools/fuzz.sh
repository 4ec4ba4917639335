#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang (into build/fuzz) and runs each for the
# given number of seconds (default 15) from its corpus in tests/fuzz/corpus/<target>/. Inputs the
# fuzzer finds go to a scratch directory, never into the repository; a crashing input is kept in
# build/fuzz/crashes/<target>/. Fails when any target crashes. Further libFuzzer flags after the
# seconds go to every target, e.g. ./tools/fuzz.sh 300 -jobs=1 -workers=1. Logs: build/fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
root=$PWD
seconds=${1:-15}
shift || true

build=build/fuzz
./tools/configure.sh "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_TOOL=OFF -DQUORIN_BUILD_SIMULATOR=OFF \
    -DQUORIN_INSTALL=OFF -DQUORIN_BUILD_FUZZ=ON
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

# The longest input worth trying for each target.
declare -A max_len=(
    [UnescapeFuzz]=4096
    [DecodeUtf8Fuzz]=4096
    [ParseDecimalFuzz]=1024
    [ValueLookupFuzz]=4096
    [ReplyFramerFuzz]=8192
    [WebQueryTranslationFuzz]=4096
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
crashes="$root/$build/crashes"
logs="$root/$build/logs"
mkdir -p "$logs"
# Every target at once: each gets its seconds of wall time, sharing the machine's cores.
fuzz_one() {
    local target=$1 work="$scratch/$1"
    shift
    local log="$logs/$target.log"
    mkdir -p "$work/corpus" "$crashes/$target"
    local corpora=("$work/corpus")
    [ -d "tests/fuzz/corpus/$target" ] && corpora+=("$root/tests/fuzz/corpus/$target")
    # Run inside the scratch directory: with -jobs libFuzzer writes its job logs there (and copies
    # them to its output when a job ends).
    local status=0
    (cd "$work" && "$root/$build/tests/fuzz/$target" -max_total_time="$seconds" \
        -max_len="${max_len[$target]:-4096}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/$target/" "$@" "${corpora[@]}") >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] || grep -q 'invariant broken\|ERROR: libFuzzer\|ERROR: AddressSanitizer\|runtime error' "$log"; then
        echo "$status" >"$work/failed"
    fi
}

targets=()
for source in tests/fuzz/*Fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
echo "== fuzzing ${targets[*]} for ${seconds}s each, in parallel (logs: $build/logs/)"
for target in "${targets[@]}"; do
    fuzz_one "$target" "$@" &
done
wait
failed=()
for target in "${targets[@]}"; do
    echo "-- $target"
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added|peak_rss_mb))' "$logs/$target.log" || true
    if [ -f "$scratch/$target/failed" ]; then
        tail -n 60 "$logs/$target.log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]} (inputs in $crashes)" >&2
    exit 1
fi

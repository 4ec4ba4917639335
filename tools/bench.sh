#!/usr/bin/env bash
# Builds the benchmarks (Release, into build/bench) and runs them against prepared servers, which
# answer with bytes rendered once at start. Placement, pinned with taskset: the benchmark (the
# clients, the threaded client's reader included) on CPU 0; the round-trip server on CPU 0 too,
# so that a round trip costs the client's own work and no wake-up across CPUs; the server of the
# client list and the notifications on CPU 1, so that it sends while the client reads. Each
# figure is run five times and its median printed as a ratio to its baseline (the raw socket
# client or a plain copy), the peak memory of the 10,000-client list as a multiple of the reply's
# size, notification rows per second as a rate. Further arguments go to Google Benchmark, e.g.
# ./tools/bench.sh --benchmark_filter=clientlist.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target quorin_bench
bench=./build/bench/quorin_bench

client_cpu=0
other_cpu=$(($(nproc) > 1 ? 1 : 0))
[ "$other_cpu" -eq "$client_cpu" ] && echo "== one CPU only: the list server shares it with the client"

servers=()
stop_servers() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_servers EXIT

# Starts a prepared server on the CPU and sets `address` to the PORT@CPUS it prints when it listens.
start_server() {
    local cpu=$1 fd
    exec {fd}< <(exec taskset -c "$cpu" "$bench" --serve)
    servers+=("$!")
    if ! read -r -t 120 -u "$fd" address; then
        echo "the prepared server on CPU $cpu did not start" >&2
        exit 1
    fi
}

start_server "$client_cpu"
roundtrip=$address
start_server "$other_cpu"
list=$address

taskset -c "$client_cpu" "$bench" --roundtrip-server="$roundtrip" --list-server="$list" \
    --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"

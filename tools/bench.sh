#!/usr/bin/env bash
# Builds the benchmarks (Release, into build/bench) and runs them: each figure three times, the
# median printed as a ratio to its baseline (the raw socket client or a plain copy), and the peak
# memory of the 10,000-client list as a multiple of the reply's size. Further arguments go to
# Google Benchmark, e.g. ./tools/bench.sh --benchmark_filter=clientlist.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j"$(nproc)" --target quorin_bench
./build/bench/quorin_bench --benchmark_min_time=0.5 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@"

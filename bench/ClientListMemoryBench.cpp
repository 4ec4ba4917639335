#include <benchmark/benchmark.h>

#include "BenchServers.h"
#include "ListFetch.h"
#include "PeakMemory.h"
#include "RawClient.h"

// Peak memory above the baseline for fetching and filling the full client list; see
// PeakMemory.h for how it is measured. The time of these runs means nothing.
namespace quorin::bench {
namespace {

std::size_t ReplyBytes() {
    TRawClient client(ListServerPort());
    client.RoundTrip(LoginLine);
    client.RoundTrip(UseLine);
    return client.RoundTrip(FullClientList);
}

void ClientListMemory(benchmark::State& state, const char* variant) {
    const double reply = static_cast<double>(ReplyBytes());
    TPeakMemory peak;
    for (auto _ : state) peak = MeasurePeakInChild(variant, ListServerPort());
    state.counters["reply_MB"] = reply / 1e6;
    state.counters["first_MB"] = static_cast<double>(peak.firstFetch) / 1e6;
    state.counters["repeated_MB"] = static_cast<double>(peak.repeatedFetch) / 1e6;
    state.counters["first_x_reply"] = static_cast<double>(peak.firstFetch) / reply;
    state.counters["peak_x_reply"] = static_cast<double>(peak.repeatedFetch) / reply;
}

BENCHMARK_CAPTURE(ClientListMemory, base, "base")->Name("clientlist_memory/base")->Iterations(1);
BENCHMARK_CAPTURE(ClientListMemory, threaded, "threaded")->Name("clientlist_memory/threaded")->Iterations(1);

}  // namespace
}  // namespace quorin::bench

#include <benchmark/benchmark.h>

#include "RawClient.h"
#include "VirtualServer.h"
#include "threaded/QuorinTS3P.h"

// What flood control costs while the server throttles nothing: "version" round trips with it on
// and off, beside the raw client, in one run.
namespace quorin::bench {
namespace {

sim::VirtualServer& UnthrottledServer() {
    static sim::VirtualServer server;
    return server;
}

void FloodRaw(benchmark::State& state) {
    TRawClient client(UnthrottledServer().Port());
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip("version"));
    state.SetItemsProcessed(state.iterations());
}

template <class Client, bool Enabled>
void FloodVersion(benchmark::State& state) {
    Client client("127.0.0.1", UnthrottledServer().Port(), false);
    client.FloodControl.enabled = Enabled;
    TVersionResponse version;
    for (auto _ : state) {
        client.Version(version);
        benchmark::DoNotOptimize(version.build);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FloodRaw)->Name("flood-control/raw")->UseRealTime();
BENCHMARK(FloodVersion<TQuorinTS3, false>)->Name("flood-control/base-off")->UseRealTime();
BENCHMARK(FloodVersion<TQuorinTS3, true>)->Name("flood-control/base-on")->UseRealTime();
BENCHMARK(FloodVersion<TThreadedQuorinTS3, false>)->Name("flood-control/threaded-off")->UseRealTime();
BENCHMARK(FloodVersion<TThreadedQuorinTS3, true>)->Name("flood-control/threaded-on")->UseRealTime();

}  // namespace
}  // namespace quorin::bench

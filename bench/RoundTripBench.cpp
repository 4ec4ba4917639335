#include <benchmark/benchmark.h>

#include "RawClient.h"
#include "VirtualServer.h"
#include "threaded/QuorinTS3P.h"

// Sequential round trips of a short command ("version") against the simulator on loopback.
namespace quorin::bench {
namespace {

sim::VirtualServer& Server() {
    static sim::VirtualServer server;
    return server;
}

void RoundTrip_raw(benchmark::State& state) {
    TRawClient client(Server().Port());
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip("version"));
    state.SetItemsProcessed(state.iterations());
}

template <class Client>
void RunVersion(benchmark::State& state) {
    Client client("127.0.0.1", Server().Port(), false);
    TVersionResponse version;
    for (auto _ : state) {
        client.Version(version);
        benchmark::DoNotOptimize(version.build);
    }
    state.SetItemsProcessed(state.iterations());
}

void RoundTrip_base(benchmark::State& state) { RunVersion<TQuorinTS3>(state); }
void RoundTrip_threaded(benchmark::State& state) { RunVersion<TThreadedQuorinTS3>(state); }

BENCHMARK(RoundTrip_raw)->Name("version/raw")->UseRealTime();
BENCHMARK(RoundTrip_base)->Name("version/base")->UseRealTime();
BENCHMARK(RoundTrip_threaded)->Name("version/threaded")->UseRealTime();

}  // namespace
}  // namespace quorin::bench

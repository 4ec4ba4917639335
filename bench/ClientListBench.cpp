#include <benchmark/benchmark.h>

#include "BenchServers.h"
#include "ListFetch.h"
#include "RawClient.h"
#include "threaded/QuorinTS3P.h"

// The full client list of 10,000 clients (about 7.7 MB) from the prepared server: the raw client
// only reads the bytes, the library clients read them and fill a fresh TClientListResponse each
// time.
namespace quorin::bench {
namespace {

void ClientList_raw(benchmark::State& state) {
    TRawClient client(ListServerPort());
    client.RoundTrip(LoginLine);
    client.RoundTrip(UseLine);
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = client.RoundTrip(FullClientList));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

template <class Client>
void RunClientList(benchmark::State& state) {
    Client client("127.0.0.1", ListServerPort(), false);
    LogInAndUse(client);
    std::size_t rows = 0;
    for (auto _ : state) {
        TClientListResponse response;
        FetchFullClientList(client, response);
        rows = response.clid.size();
        benchmark::DoNotOptimize(response.client_nickname.data());
    }
    if (rows != ListedClients) state.SkipWithError("the client list did not hold every client");
}

void ClientList_base(benchmark::State& state) { RunClientList<TQuorinTS3>(state); }
void ClientList_threaded(benchmark::State& state) { RunClientList<TThreadedQuorinTS3>(state); }

BENCHMARK(ClientList_raw)->Name("clientlist/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_base)->Name("clientlist/base")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_threaded)->Name("clientlist/threaded")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorin::bench

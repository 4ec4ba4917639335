#include <benchmark/benchmark.h>

#include "BenchServers.h"
#include "ListFetch.h"
#include "RawClient.h"
#include "threaded/QuorinTS3P.h"

// The full client list of 10,000 clients (about 7.7 MB) from the prepared server: the raw client
// only reads the bytes, the library clients read them and fill a fresh TClientListResponse each
// time. "-value" takes the record the options form returns, "-rows" walks that record's Rows()
// too (each row's clid and nickname); both are compared with the filling form of the same run.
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

template <class Client, bool WalkRows>
void RunClientListValue(benchmark::State& state) {
    Client client("127.0.0.1", ListServerPort(), false);
    LogInAndUse(client);
    const TClientListOptions every{true, true, true, true, true, true, true, true, true, true};
    std::size_t rows = 0;
    for (auto _ : state) {
        const TClientListResponse response = client.ClientList(every);
        if constexpr (WalkRows) {
            rows = 0;
            std::int64_t sum = 0;
            for (const TClientListRow row : response.Rows()) {
                sum += row.clid + static_cast<std::int64_t>(row.client_nickname.size());
                ++rows;
            }
            benchmark::DoNotOptimize(sum);
        } else {
            rows = response.clid.size();
            benchmark::DoNotOptimize(response.client_nickname.data());
        }
    }
    if (rows != ListedClients) state.SkipWithError("the client list did not hold every client");
}

void ClientList_base(benchmark::State& state) { RunClientList<TQuorinTS3>(state); }
void ClientList_threaded(benchmark::State& state) { RunClientList<TThreadedQuorinTS3>(state); }
void ClientList_baseValue(benchmark::State& state) { RunClientListValue<TQuorinTS3, false>(state); }
void ClientList_baseRows(benchmark::State& state) { RunClientListValue<TQuorinTS3, true>(state); }
void ClientList_threadedValue(benchmark::State& state) { RunClientListValue<TThreadedQuorinTS3, false>(state); }
void ClientList_threadedRows(benchmark::State& state) { RunClientListValue<TThreadedQuorinTS3, true>(state); }

BENCHMARK(ClientList_raw)->Name("clientlist/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_base)->Name("clientlist/base")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_threaded)->Name("clientlist/threaded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_baseValue)->Name("clientlist/base-value")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_baseRows)->Name("clientlist/base-rows")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_threadedValue)->Name("clientlist/threaded-value")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_threadedRows)->Name("clientlist/threaded-rows")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorin::bench

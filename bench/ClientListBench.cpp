#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchServers.h"
#include "ListFetch.h"
#include "RawClient.h"
#include "threaded/QuorinTS3P.h"

// The full client list of 10,000 clients (about 7.7 MB) from the prepared server: the raw client
// only reads the bytes, the library clients read them and fill a fresh TClientListResponse each
// time. "-value" takes the record the options form returns, "-rows" walks that record's Rows()
// too (each row's clid and nickname); each is timed in turns with the filling form on the same
// client (RunClientListPaired).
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

// One form of the fetch; returns the rows it saw.
template <class Client, bool WalkRows>
std::size_t FetchByValue(Client& client) {
    const TClientListOptions every{true, true, true, true, true, true, true, true, true, true};
    const TClientListResponse response = client.ClientList(every);
    if constexpr (WalkRows) {
        std::size_t rows = 0;
        std::int64_t sum = 0;
        for (const TClientListRow row : response.Rows()) {
            sum += row.clid + static_cast<std::int64_t>(row.client_nickname.size());
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        return rows;
    } else {
        benchmark::DoNotOptimize(response.client_nickname.data());
        return response.clid.size();
    }
}

// The value form (and the walk of its rows) paired with the filling form on the same client:
// each iteration fetches both ways, in turns first and second, and times the value form; the
// filling form's time of the same iterations is the counter paired_s, so that the comparison
// of the two is not moved by what the machine does between two benchmarks.
template <class Client, bool WalkRows>
void RunClientListPaired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Client client("127.0.0.1", ListServerPort(), false);
    LogInAndUse(client);
    std::size_t rows = 0, filledRows = 0;
    double filling = 0;
    bool fillFirst = true;
    const auto fill = [&] {
        const auto start = Clock::now();
        {
            TClientListResponse response;
            FetchFullClientList(client, response);
            filledRows = response.clid.size();
            benchmark::DoNotOptimize(response.client_nickname.data());
        }  // destroyed within the time, as the value form's record is
        filling += std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        if (fillFirst) fill();
        const auto start = Clock::now();
        rows = FetchByValue<Client, WalkRows>(client);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!fillFirst) fill();
        fillFirst = !fillFirst;
    }
    state.counters["paired_s"] = benchmark::Counter(filling, benchmark::Counter::kAvgIterations);
    if (rows != ListedClients || filledRows != ListedClients)
        state.SkipWithError("the client list did not hold every client");
}

void ClientList_base(benchmark::State& state) { RunClientList<TQuorinTS3>(state); }
void ClientList_threaded(benchmark::State& state) { RunClientList<TThreadedQuorinTS3>(state); }
void ClientList_baseValue(benchmark::State& state) { RunClientListPaired<TQuorinTS3, false>(state); }
void ClientList_baseRows(benchmark::State& state) { RunClientListPaired<TQuorinTS3, true>(state); }
void ClientList_threadedValue(benchmark::State& state) { RunClientListPaired<TThreadedQuorinTS3, false>(state); }
void ClientList_threadedRows(benchmark::State& state) { RunClientListPaired<TThreadedQuorinTS3, true>(state); }

BENCHMARK(ClientList_raw)->Name("clientlist/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_base)->Name("clientlist/base")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_threaded)->Name("clientlist/threaded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ClientList_baseValue)->Name("clientlist/base-value")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ClientList_baseRows)->Name("clientlist/base-rows")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ClientList_threadedValue)->Name("clientlist/threaded-value")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ClientList_threadedRows)->Name("clientlist/threaded-rows")->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace quorin::bench

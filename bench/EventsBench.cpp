#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "RawClient.h"
#include "ScriptedServer.h"
#include "threaded/EventParsing.h"
#include "threaded/QuorinTS3P.h"

// A storm of 100,000 moves ("notifyclientmoved ... clid=N", one row each) sent in answer to one
// line: the notification rows the threaded client reads, parses and delivers to the main thread
// per second, with OnNotify alone, the typed OnClientMoved alone and both, beside the raw client
// that only reads the same bytes. "events-parse/typed" is the parser alone, without I/O.
namespace quorin::bench {
namespace {

constexpr int StormRows = 100000;
constexpr auto StormLimit = std::chrono::seconds(60);

const std::string& Storm() {
    static const std::string storm = [] {
        std::string lines;
        for (int i = 0; i < StormRows; ++i)
            lines += "notifyclientmoved ctid=" + std::to_string(i % 50 + 1) +
                     " reasonid=1 invokerid=3 invokername=Admin invokeruid=serveradmin clid=" +
                     std::to_string(i % 1000 + 2) + "\n\r";
        return lines;
    }();
    return storm;
}

// Answers every line with the storm and an ok.
void ServeStorms(sim::ScriptedServer& server) { server.SetDefault(sim::Reply(Storm() + "error id=0 msg=ok\n\r")); }

void EventsRaw(benchmark::State& state) {
    sim::ScriptedServer server;
    ServeStorms(server);
    TRawClient client(server.Port());
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip("storm"));
    state.SetItemsProcessed(state.iterations() * StormRows);
}

template <bool Notify, bool Typed>
void EventsDelivered(benchmark::State& state) {
    sim::ScriptedServer server;
    ServeStorms(server);
    // Outlives the client, whose queued deliveries may still be run by a later benchmark.
    static std::int64_t rows = 0;
    static std::int64_t clids = 0;
    TThreadedQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.SendCommand("version", true, true);  // the greeting is read
    client.ReleaseResponseLock();
    if (Notify) client.OnNotify = [](const std::string&, const std::string&) { ++rows; };
    if (Typed)
        client.OnClientMoved = [](const TClientMovedEvent& event) {
            ++rows;
            clids += event.clid;
        };
    const std::int64_t perStorm = (Notify ? 1 : 0) * StormRows + (Typed ? 1 : 0) * StormRows;
    for (auto _ : state) {
        rows = 0;
        // Not waited for: the main thread delivers while the reader still reads.
        client.SendCommand("storm", false, true);
        const auto until = std::chrono::steady_clock::now() + StormLimit;
        while (rows < perStorm && std::chrono::steady_clock::now() < until) CheckSynchronize(10);
        if (rows < perStorm) {
            state.SkipWithError("the storm was not delivered within 60 s");
            break;
        }
    }
    benchmark::DoNotOptimize(clids);
    state.SetItemsProcessed(state.iterations() * StormRows);
}

void EventsParse(benchmark::State& state) {
    std::vector<std::string_view> lines;
    std::string_view storm = Storm();
    while (!storm.empty()) {
        const std::size_t end = storm.find("\n\r");
        lines.push_back(storm.substr(0, end));
        storm.remove_prefix(end + 2);
    }
    for (auto _ : state)
        for (const std::string_view line : lines) benchmark::DoNotOptimize(ParseNotification(line));
    state.SetItemsProcessed(state.iterations() * StormRows);
}

BENCHMARK(EventsRaw)->Name("events/raw")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<true, false>)->Name("events/notify")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<false, true>)->Name("events/typed")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<true, true>)->Name("events/notify-and-typed")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsParse)->Name("events-parse/typed")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin::bench

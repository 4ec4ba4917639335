#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchServers.h"
#include "ListFetch.h"
#include "RawClient.h"
#include "threaded/EventParsing.h"
#include "threaded/QuorinTS3P.h"

// Notification rows per second: a clientmove of 10,000 clients is answered with one
// notifyclientmoved line per client before its error line. The threaded client takes each line
// out of the stream on its reader and hands it to the main thread (here, the benchmark's thread
// through CheckSynchronize): with OnNotify alone, the typed OnClientMoved alone and both. The raw
// client reads the same bytes; "events-parse/typed" is the parser alone, without I/O.
namespace quorin::bench {
namespace {

void EventsRaw(benchmark::State& state) {
    const TPreparedReplies& prepared = PreparedReplies();
    TRawClient client(ListServerPort());
    client.RoundTrip(LoginLine);
    client.RoundTrip(UseLine);
    client.RoundTrip(RegisterLine);
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip(prepared.moveLine));
    state.SetItemsProcessed(static_cast<std::int64_t>(prepared.moveNotifications * state.iterations()));
}

template <bool Notify, bool Typed>
void EventsDelivered(benchmark::State& state) {
    const TPreparedReplies& prepared = PreparedReplies();
    TThreadedQuorinTS3 client("127.0.0.1", ListServerPort(), false);
    LogInAndUse(client);
    client.SendCommand(RegisterLine, true, true);
    client.ReleaseResponseLock();
    // The handlers run on this thread, inside CheckSynchronize.
    std::size_t delivered = 0;
    std::int64_t clids = 0;
    if (Notify) client.OnNotify = [&](const std::string&, const std::string&) { ++delivered; };
    if (Typed)
        client.OnClientMoved = [&](const TClientMovedEvent& event) {
            ++delivered;
            clids += event.clid;
        };
    const std::size_t perMove = ((Notify ? 1 : 0) + (Typed ? 1 : 0)) * prepared.moveNotifications;
    bool complete = true;
    for (auto _ : state) {
        delivered = 0;
        client.SendCommand(prepared.moveLine, true, true);
        client.ReleaseResponseLock();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (delivered < perMove && std::chrono::steady_clock::now() < deadline) CheckSynchronize(100);
        complete = complete && delivered == perMove;
    }
    client.OnNotify = nullptr;
    client.OnClientMoved = nullptr;
    while (CheckSynchronize(0)) {
    }
    benchmark::DoNotOptimize(clids);
    if (!complete) state.SkipWithError("not every notification was delivered within 10 s");
    state.SetItemsProcessed(static_cast<std::int64_t>(prepared.moveNotifications * state.iterations()));
}

void EventsParse(benchmark::State& state) {
    std::vector<std::string_view> lines;
    std::string_view reply = PreparedReplies().answers.at(PreparedReplies().moveLine);
    while (reply.starts_with("notify")) {
        const std::size_t end = reply.find("\n\r");
        lines.push_back(reply.substr(0, end));
        reply.remove_prefix(end + 2);
    }
    for (auto _ : state)
        for (const std::string_view line : lines) benchmark::DoNotOptimize(ParseNotification(line));
    state.SetItemsProcessed(static_cast<std::int64_t>(lines.size() * state.iterations()));
}

BENCHMARK(EventsRaw)->Name("events/raw")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<true, false>)->Name("events/notify")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<false, true>)->Name("events/typed")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsDelivered<true, true>)->Name("events/notify-and-typed")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventsParse)->Name("events-parse/typed")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin::bench

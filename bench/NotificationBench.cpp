#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchServers.h"
#include "ListFetch.h"
#include "RawClient.h"
#include "threaded/QuorinTS3P.h"

// Notification rows per second through the threaded client's raw path: a clientmove of 10,000
// clients is answered with one notifyclientmoved line per client before its error line; the
// threaded client takes each line out of the stream and hands it to OnNotify on the main thread
// (here, the benchmark's thread through CheckSynchronize). The raw client reads the same bytes.
namespace quorin::bench {
namespace {

void Notifications_raw(benchmark::State& state) {
    const TPreparedReplies& prepared = PreparedReplies();
    TRawClient client(ListServerPort());
    client.RoundTrip(LoginLine);
    client.RoundTrip(UseLine);
    client.RoundTrip(RegisterLine);
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip(prepared.moveLine));
    state.SetItemsProcessed(static_cast<std::int64_t>(prepared.moveNotifications * state.iterations()));
}

void Notifications_threaded(benchmark::State& state) {
    const TPreparedReplies& prepared = PreparedReplies();
    TThreadedQuorinTS3 client("127.0.0.1", ListServerPort(), false);
    LogInAndUse(client);
    std::size_t delivered = 0;  // OnNotify runs on this thread, inside CheckSynchronize
    client.OnNotify = [&](const std::string&, const std::string& text) { delivered += !text.empty(); };
    client.SendCommand(RegisterLine, true, true);
    client.ReleaseResponseLock();
    bool complete = true;
    for (auto _ : state) {
        delivered = 0;
        client.SendCommand(prepared.moveLine, true, true);
        client.ReleaseResponseLock();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (delivered < prepared.moveNotifications && std::chrono::steady_clock::now() < deadline)
            CheckSynchronize(100);
        complete = complete && delivered == prepared.moveNotifications;
    }
    client.OnNotify = nullptr;
    if (!complete) state.SkipWithError("not every notification was delivered");
    state.SetItemsProcessed(static_cast<std::int64_t>(prepared.moveNotifications * state.iterations()));
}

BENCHMARK(Notifications_raw)->Name("notifications/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Notifications_threaded)->Name("notifications/threaded")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorin::bench

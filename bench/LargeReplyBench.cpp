#include <benchmark/benchmark.h>

#include <string>

#include "RawClient.h"
#include "ScriptedServer.h"
#include "threaded/QuorinTS3P.h"

// A reply of ten megabytes: one data line of client rows and its error line, which a scripted
// server gives in answer to every line. The raw client only reads the bytes; the library clients
// read and frame them into ReplyLines, without looking into the rows.
namespace quorin::bench {
namespace {

const std::string& DataLine() {
    static const std::string line = [] {
        std::string data;
        while (data.size() < 10'000'000) data += "clid=12345 client_nickname=Some\\sUser|";
        return data;
    }();
    return line;
}

void AnswerEveryLineWithTheLargeReply(sim::ScriptedServer& server) {
    server.SetDefault(sim::Reply(sim::Line(DataLine()) + sim::Line("error id=0 msg=ok")));
}

void LargeReply_raw(benchmark::State& state) {
    sim::ScriptedServer server;
    AnswerEveryLineWithTheLargeReply(server);
    TRawClient client(server.Port());
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = client.RoundTrip("clientlist"));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

template <class Client>
void RunLargeReply(benchmark::State& state) {
    sim::ScriptedServer server;
    AnswerEveryLineWithTheLargeReply(server);
    Client client("127.0.0.1", server.Port(), false);
    client.SetReadTimeout(30000);
    client.SendCommand("whoami", true, true);  // the greeting is behind us
    for (auto _ : state) {
        client.SendCommand("clientlist", true, true);
        benchmark::DoNotOptimize(client.ReplyLines.data());
    }
    if (client.LastDataLine() != DataLine()) state.SkipWithError("the reply was not read whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(DataLine().size() * state.iterations()));
}

void LargeReply_base(benchmark::State& state) { RunLargeReply<TQuorinTS3>(state); }
void LargeReply_threaded(benchmark::State& state) { RunLargeReply<TThreadedQuorinTS3>(state); }

BENCHMARK(LargeReply_raw)->Name("reply10MB/raw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LargeReply_base)->Name("reply10MB/base")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LargeReply_threaded)->Name("reply10MB/threaded")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorin::bench

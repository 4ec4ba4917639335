// Sequential "version" round trips over WebQuery against the simulator's front on loopback: both
// clients over TWebQueryStream, compared with a bare libcurl client posting the same request the
// same way (a fresh connection each, "Connection: close") to the same server in the same run.
#if defined(QUORIN_WITH_WEBQUERY) && defined(QSIM_WITH_WEBQUERY)

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "HttpFront.h"
#include "VirtualServer.h"
#include "query/transport/WebQueryStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin::bench {
namespace {

// Both sides use this one value: Front() registers it with the server, and each benchmark sends it
// with its requests, so the two cannot drift apart.
constexpr const char* BenchKey = "bench-key";

// Builds the server and its front on the first call and returns the same front afterwards. The
// benchmarks call it before their timed loops, so the start-up is not measured. The statics are
// destroyed in reverse order, so the front goes before the server it was given.
sim::HttpFront& Front() {
    static sim::VirtualServer server([] {
        sim::Population population = sim::DemoPopulation("demo-pass");
        sim::ApiKey key;
        key.key = BenchKey;
        key.id = 1;
        key.scope = "manage";
        population.apiKeys.push_back(key);
        return population;
    }());
    static sim::HttpFront front(server, sim::HttpFrontOptions{});
    return front;
}

// libcurl may deliver one body in several pieces, hence the append. Returning anything other than
// size * count would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void WebQueryVersion_raw(benchmark::State& state) {
    const std::string url = "http://127.0.0.1:" + std::to_string(Front().Port()) + "/version";
    curl_slist* headers = curl_slist_append(nullptr, (std::string("x-api-key: ") + BenchKey).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Connection: close");
    // A header name with nothing after the colon tells libcurl not to send that header.
    headers = curl_slist_append(headers, "Expect:");
    std::string body;
    for (auto _ : state) {
        // The handle is created and released inside the loop, so its setup counts towards each
        // round trip.
        CURL* curl = curl_easy_init();
        body.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Setting the body also turns the request into a POST. libcurl keeps only the pointer,
        // which a literal satisfies.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "{}");
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // This only records the error; control continues to the cleanup, so a failed request
        // releases its handle too.
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("request failed");
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(body.data());
    }
    // The handles refer to this list without copying it, so it is freed only after the last one is
    // gone.
    curl_slist_free_all(headers);
    state.SetItemsProcessed(state.iterations());
}

template <class Client>
void RunVersionOverWebQuery(benchmark::State& state) {
    TWebQueryOptions options;
    options.apiKey = BenchKey;
    // The client takes ownership of the stream, and one client serves every iteration.
    Client client(std::make_unique<TWebQueryStream>("127.0.0.1", Front().Port(), options), false);
    TVersionResponse version;
    for (auto _ : state) {
        client.Version(version);
        benchmark::DoNotOptimize(version.build);
    }
    state.SetItemsProcessed(state.iterations());
}

// The stream alone, without a client: a line written, its reply read.
void WebQueryVersion_stream(benchmark::State& state) {
    TWebQueryOptions options;
    options.apiKey = BenchKey;
    TWebQueryStream stream("127.0.0.1", Front().Port(), options);
    stream.Connect();
    // Reads what the stream offers after connecting, so that it is not taken for the first reply.
    stream.Read(1000);
    for (auto _ : state) {
        stream.Write("version\n\r");
        benchmark::DoNotOptimize(stream.Read(10000).size());
    }
    state.SetItemsProcessed(state.iterations());
}
// Real time is used because waiting for the server costs this thread hardly any CPU time.
BENCHMARK(WebQueryVersion_stream)->Name("webquery_version/stream")->UseRealTime();

void WebQueryVersion_base(benchmark::State& state) { RunVersionOverWebQuery<TQuorinTS3>(state); }
void WebQueryVersion_threaded(benchmark::State& state) { RunVersionOverWebQuery<TThreadedQuorinTS3>(state); }

BENCHMARK(WebQueryVersion_raw)->Name("webquery_version/raw")->UseRealTime();
BENCHMARK(WebQueryVersion_base)->Name("webquery_version/base")->UseRealTime();
BENCHMARK(WebQueryVersion_threaded)->Name("webquery_version/threaded")->UseRealTime();

}  // namespace
}  // namespace quorin::bench

#endif

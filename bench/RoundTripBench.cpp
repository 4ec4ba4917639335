#include <benchmark/benchmark.h>

#include "BenchServers.h"
#include "PreparedReplies.h"
#include "RawClient.h"
#include "threaded/QuorinTS3P.h"
#ifdef QUORIN_WITH_SSH
#include <memory>

#include "RawSshClient.h"
#include "SshFront.h"
#include "query/transport/SshStream.h"
#endif

// Sequential round trips of a short command ("version") against the prepared server on loopback.
namespace quorin::bench {
namespace {

void RoundTrip_raw(benchmark::State& state) {
    TRawClient client(RoundTripServerPort());
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip(VersionLine));
    state.SetItemsProcessed(state.iterations());
}

template <class Client>
void RunVersion(benchmark::State& state) {
    Client client("127.0.0.1", RoundTripServerPort(), false);
    // Declared outside the loop so that every iteration fills the same record. The final false
    // turns the traffic log off, whose writes would otherwise be timed as well.
    TVersionResponse version;
    for (auto _ : state) {
        client.Version(version);
        benchmark::DoNotOptimize(version.build);
    }
    state.SetItemsProcessed(state.iterations());
}

void RoundTrip_base(benchmark::State& state) { RunVersion<TQuorinTS3>(state); }
void RoundTrip_threaded(benchmark::State& state) { RunVersion<TThreadedQuorinTS3>(state); }

// Wall-clock time is the basis because a round trip is largely spent waiting, and the CPU time of
// the benchmark's thread would miss that as well as the work of a client's reader thread.
BENCHMARK(RoundTrip_raw)->Name("version/raw")->UseRealTime();
BENCHMARK(RoundTrip_base)->Name("version/base")->UseRealTime();
BENCHMARK(RoundTrip_threaded)->Name("version/threaded")->UseRealTime();

#ifdef QUORIN_WITH_SSH
// The same over SSH: the simulator's SSH endpoint in front of the same server (its hidden login is
// one of the prepared lines), as ratios to a raw libssh client through the same front in the same
// run (channel write, read to the error line). "version/raw" above is the same server over TCP.
sim::SshFront& Front() {
    // Built on first use and shared by both SSH benchmarks. The options come from a lambda called
    // on the spot, since they must be complete before the front is constructed.
    static sim::SshFront front(
        [] {
            sim::SshFrontOptions options;
            options.authenticate = [](const std::string& user, const std::string& password) {
                return user == "serveradmin" && password == "demo-pass";
            };
            return options;
        }(),
        RoundTripServerPort(), true);
    return front;
}

void RoundTrip_sshRaw(benchmark::State& state) {
    TRawSshClient client(Front().Port(), "serveradmin", "demo-pass");
    for (auto _ : state) benchmark::DoNotOptimize(client.RoundTrip(VersionLine));
    state.SetItemsProcessed(state.iterations());
}

template <class Client>
void RunVersionOverSsh(benchmark::State& state) {
    TSshHostKeyCheck check;
    // The client is given the fingerprint of the running front, so the host key check has the
    // matching value without a stored key.
    check.fingerprint = Front().Fingerprint();
    Client client(std::make_unique<TSshStream>("127.0.0.1", Front().Port(), "serveradmin", "demo-pass", check), false);
    TVersionResponse version;
    for (auto _ : state) {
        client.Version(version);
        benchmark::DoNotOptimize(version.build);
    }
    state.SetItemsProcessed(state.iterations());
}

void RoundTrip_sshBase(benchmark::State& state) { RunVersionOverSsh<TQuorinTS3>(state); }
void RoundTrip_sshThreaded(benchmark::State& state) { RunVersionOverSsh<TThreadedQuorinTS3>(state); }

BENCHMARK(RoundTrip_sshRaw)->Name("version-ssh/raw")->UseRealTime();
BENCHMARK(RoundTrip_sshBase)->Name("version-ssh/base")->UseRealTime();
BENCHMARK(RoundTrip_sshThreaded)->Name("version-ssh/threaded")->UseRealTime();
#endif

}  // namespace
}  // namespace quorin::bench

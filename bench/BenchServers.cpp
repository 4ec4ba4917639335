/*
 * Decides which port each benchmark connects to: one named on the command line or, failing that,
 * the port of a server started inside this process. The choice lives in two plain globals that the
 * port functions and Placement read, so TakeServerArguments has to run before a benchmark asks for
 * a port. Run with --serve, the same program becomes such an external server and prints the
 * PORT@CPUS text that ParseServer reads.
 */
#include "BenchServers.h"

#include <sched.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "PreparedReplies.h"

namespace quorin::bench {
namespace {

// Port 0 means that no external server was named, and the callers then fall back to the one in
// this process.
struct TExternalServer {
    std::uint16_t port = 0;
    std::string cpus;
};

TExternalServer roundTripServer, listServer;

// Built on the first call, so a run that names both external servers never starts it.
TPreparedServer& InProcessServer() {
    static TPreparedServer server(PreparedReplies().answers);
    return server;
}

// The CPUs this process may run on, as "0" or "0,1".
std::string AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return "?";
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}

// "4000@0,1" gives port 4000 and CPUs "0,1". Without an "@" the whole text is read as the port,
// and the check below throws before at + 1 is used.
TExternalServer ParseServer(const std::string& text) {
    const std::size_t at = text.find('@');
    TExternalServer server;
    server.port = static_cast<std::uint16_t>(std::atoi(text.substr(0, at).c_str()));
    if (at == std::string::npos || server.port == 0) throw std::runtime_error("not PORT@CPUS: " + text);
    server.cpus = text.substr(at + 1);
    return server;
}

std::string Describe(const TExternalServer& server) {
    return server.port == 0 ? "in this process" : "CPU " + server.cpus;
}

}  // namespace

void TakeServerArguments(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--roundtrip-server=", 0) == 0) {
            roundTripServer = ParseServer(argument.substr(std::strlen("--roundtrip-server=")));
        } else if (argument.rfind("--list-server=", 0) == 0) {
            listServer = ParseServer(argument.substr(std::strlen("--list-server=")));
        } else {
            // kept never passes i, so this overwrites only entries that have already been read.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // Keeps argv ending in a null pointer at its new, shorter length.
    argv[argc] = nullptr;
}

std::uint16_t RoundTripServerPort() {
    return roundTripServer.port != 0 ? roundTripServer.port : InProcessServer().Port();
}

std::uint16_t ListServerPort() { return listServer.port != 0 ? listServer.port : InProcessServer().Port(); }

std::string Placement() {
    return "client (and the threaded client's reader) on CPU " + AllowedCpus() + "; round-trip server " +
           Describe(roundTripServer) + "; list and notification server " + Describe(listServer);
}

int ServePrepared() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the server's threads start, so that only sigtimedwait below takes them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const TPreparedServer server(PreparedReplies().answers);
    std::printf("%u@%s\n", static_cast<unsigned>(server.Port()), AllowedCpus().c_str());
    // A pipe is fully buffered, so without the flush the starter would not see the port while the
    // server waits below.
    std::fflush(stdout);
    const timespec limit{3600, 0};
    sigtimedwait(&stopSignals, nullptr, &limit);
    return 0;
}

}  // namespace quorin::bench

#include "PeakMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "CrowdedServer.h"
#include "threaded/QuorinTS3P.h"

namespace quorin::bench {
namespace {

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t MaxResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
}

std::string ExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) throw std::runtime_error("cannot find the benchmark program");
    return std::string(path, static_cast<std::size_t>(length));
}

struct PipeCloser {
    void operator()(FILE* pipe) const { pclose(pipe); }
};

}  // namespace

int RunMemoryProbe(const std::string& variant, std::uint16_t port) {
    std::unique_ptr<TQuorinTS3> client;
    if (variant == "threaded") {
        client = std::make_unique<TThreadedQuorinTS3>("127.0.0.1", port, false);
    } else {
        client = std::make_unique<TQuorinTS3>("127.0.0.1", port, false);
    }
    LogInAndUse(*client);
    const std::size_t baseline = ResidentBytes();
    const auto fetch = [&] {
        TClientListResponse response;
        FetchFullClientList(*client, response);
        if (response.clid.size() != 10001) throw std::runtime_error("the client list did not hold every client");
    };
    fetch();
    const std::size_t first = MaxResidentBytes() - baseline;
    fetch();
    fetch();
    const std::size_t repeated = MaxResidentBytes() - baseline;
    std::printf("%zu %zu\n", first, repeated);
    return 0;
}

TPeakMemory MeasurePeakInChild(const std::string& variant, std::uint16_t port) {
    const std::string command = "'" + ExecutablePath() + "' --memory-probe " + variant + " " + std::to_string(port);
    const std::unique_ptr<FILE, PipeCloser> child(popen(command.c_str(), "r"));
    if (!child) throw std::runtime_error("cannot start the memory probe");
    TPeakMemory peak;
    if (std::fscanf(child.get(), "%zu %zu", &peak.firstFetch, &peak.repeatedFetch) != 2)
        throw std::runtime_error("the memory probe for " + variant + " reported nothing");
    return peak;
}

}  // namespace quorin::bench

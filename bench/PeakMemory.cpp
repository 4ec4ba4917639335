/*
 * Measures how far fetching the client list raises a client's resident memory. MeasurePeakInChild
 * starts this same program again with --memory-probe, so memory left over from other benchmarks
 * does not count. In that child RunMemoryProbe logs in, takes a baseline, fetches three times and
 * prints two byte counts, which the parent reads from the pipe.
 */
#include "PeakMemory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "ListFetch.h"
#include "threaded/QuorinTS3P.h"

namespace quorin::bench {
namespace {

// The resident set now, and its high-water mark since the last ResetPeak, from /proc/self/status.
std::size_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name. For "VmRSS:  1234 kB" stoull skips the
    // blanks, stops after 1234, and the result is 1263616 bytes.
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;  // in kB
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

std::size_t ResidentBytes() { return StatusBytes("VmRSS"); }
std::size_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

// Sets the high-water mark back to the resident set now (Linux 4.0 on); where that is refused the
// mark keeps earlier peaks, which can only overstate the figures.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string ExecutablePath() {
    char path[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) throw std::runtime_error("cannot find the benchmark program");
    return std::string(path, static_cast<std::size_t>(length));
}

// pclose also waits for the child to end.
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
    // Done before the baseline, so connecting and logging in are not charged to the fetch.
    LogInAndUse(*client);
    ResetPeak();
    const std::size_t baseline = ResidentBytes();
    const auto fetch = [&] {
        // Freed at the end of each fetch, so no two responses are alive together.
        TClientListResponse response;
        FetchFullClientList(*client, response);
        if (response.clid.size() != ListedClients)
            throw std::runtime_error("the client list did not hold every client");
    };
    fetch();
    const std::size_t first = PeakResidentBytes() - baseline;
    // Lowers the mark to what is resident after the first fetch. The baseline stays the same, so
    // memory kept from that fetch still counts in the second figure.
    ResetPeak();
    fetch();
    fetch();
    const std::size_t repeated = PeakResidentBytes() - baseline;
    std::printf("%zu %zu\n", first, repeated);
    return 0;
}

TPeakMemory MeasurePeakInChild(const std::string& variant, std::uint16_t port) {
    // popen hands the line to a shell; the quotes keep a path with blanks in one piece.
    const std::string command = "'" + ExecutablePath() + "' --memory-probe " + variant + " " + std::to_string(port);
    const std::unique_ptr<FILE, PipeCloser> child(popen(command.c_str(), "r"));
    if (!child) throw std::runtime_error("cannot start the memory probe");
    TPeakMemory peak;
    // A probe that fails before printing leaves the pipe empty, which shows up here as fewer than
    // two numbers.
    if (std::fscanf(child.get(), "%zu %zu", &peak.firstFetch, &peak.repeatedFetch) != 2)
        throw std::runtime_error("the memory probe for " + variant + " reported nothing");
    return peak;
}

}  // namespace quorin::bench

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Peak memory of the full client list, measured in a process of its own.
//
// Why a child process: the simulator serving the list lives in the benchmark process and builds
// a reply as large as the one measured, and the process's high-water mark keeps whatever the
// earlier benchmarks reached. A freshly executed copy of this program that only connects and
// fetches has neither. It reads the operating system's own figures: the resident set just
// before the first fetch is the baseline, and the high-water mark of the resident set (VmHWM,
// set back to the resident set before the first fetch and again before the repeated ones) gives
// the peak. Everything the fetch touches counts:
// the library's buffers, the reply lines, the filled record, allocator slack and, for the
// threaded client, the reader thread's heap; freed memory counts while it was resident.
namespace quorin::bench {

struct TPeakMemory {
    std::size_t firstFetch = 0;     // bytes above the baseline after the first fetch and fill
    std::size_t repeatedFetch = 0;  // the same after two more (the previous reply is still held)
};

// Runs in the benchmark process: starts the child for the variant ("base" or "threaded")
// against the server on `port` and returns what it measured.
TPeakMemory MeasurePeakInChild(const std::string& variant, std::uint16_t port);

// The child's side, reached through the argument "--memory-probe <variant> <port>"; prints the
// two figures and returns the exit code.
int RunMemoryProbe(const std::string& variant, std::uint16_t port);

}  // namespace quorin::bench

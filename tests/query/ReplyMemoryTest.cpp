// The memory one reply takes, whatever bytes it holds: measured as the peak resident set of a
// child process that connects, sends one command and reads its reply, against a scripted server
// on loopback in this process. The child is forked before the server starts (so that it has no
// threads to lose), resets its high-water mark (VmHWM, through /proc/self/clear_refs) once
// connected and reports the peak above that baseline. While it runs, this process watches the
// child's resident set and kills it once it passes the allowance, so that a client that takes
// gigabytes fails the test instead of the machine.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChildMemory.h"
#include "ScriptedServer.h"
#include "query/QuorinTS3A.h"
#include "query/records/ClientRecords.h"

namespace quorin {
namespace reply_memory_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using child_memory::StatusBytes;
using child_memory::WriteAll;

// Large, and yet within the default reply size limit.
constexpr std::size_t HostileBytes = std::size_t{60} << 20;
// Empty lines cost the framer a step each, and the costly rows below a reading each: fewer of
// them make the point as well.
constexpr std::size_t EmptyLinesBytes = std::size_t{4} << 20;
constexpr std::size_t CostlyBytes = std::size_t{16} << 20;
constexpr const char* ErrorLine = "error id=0 msg=ok\n\r";

// What one reply may take: its received buffer while it grows (up to one and a half times the
// reply), the structure it is parsed into (at most StructureBytesPerReplyByte times the reply,
// beyond StructureAllowanceBytes) and the texts and id lists read from its values (an id of
// two bytes, "1,", takes eight), with room for the allocator. AddressSanitizer keeps freed
// blocks resident in its quarantine (256 MiB unless told otherwise), which counts on top.
constexpr std::size_t AllowedPeak(std::size_t replyBytes) {
    return 10 * replyBytes + (std::size_t{16} << 20) + child_memory::SanitizerAllowance();
}

// The child's side: connects to the port it is told, measures `fetch` and reports
// "<baseline>\n" once connected and "<peak> <outcome>\n" at the end; never returns.
[[noreturn]] void RunChild(int portPipe, int reportPipe, const std::function<std::string(TQuorinTS3&)>& fetch) {
    std::uint16_t port = 0;
    pollfd wait{portPipe, POLLIN, 0};
    if (poll(&wait, 1, 5000) != 1 || read(portPipe, &port, sizeof port) != sizeof port) _exit(3);
    try {
        TQuorinTS3 client("127.0.0.1", port, false);
        std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark back to the resident set
        const std::size_t baseline = StatusBytes("self", "VmRSS");
        if (!WriteAll(reportPipe, std::to_string(baseline) + "\n")) _exit(4);
        std::string outcome;
        try {
            outcome = fetch(client);
        } catch (const TQuorinError& e) {
            outcome = e.ClassName();
        }
        const std::size_t peak = StatusBytes("self", "VmHWM") - baseline;
        WriteAll(reportPipe, std::to_string(peak) + " " + outcome + "\n");
        _exit(0);
    } catch (...) {
        _exit(5);
    }
}

struct TMeasured {
    std::size_t replyBytes = 0;
    std::size_t peak = 0;  // above the child's baseline
    std::string outcome;   // what fetch returned, or the class of the exception it raised
    std::string failure;   // why no figure came: killed past the allowance, no report, ...
};

// Runs fetch in a child against a server that answers its first line with `reply`.
TMeasured MeasureInChild(const std::function<std::string()>& makeReply,
                         const std::function<std::string(TQuorinTS3&)>& fetch) {
    int portPipe[2], reportPipe[2];
    if (pipe(portPipe) != 0 || pipe(reportPipe) != 0) return {0, 0, "", "no pipe"};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {0, 0, "", "no fork"};
    if (pid == 0) {
        close(portPipe[1]);
        close(reportPipe[0]);
        RunChild(portPipe[0], reportPipe[1], fetch);
    }
    close(portPipe[0]);
    close(reportPipe[1]);
    TMeasured measured;
    std::string report;
    {
        sim::ScriptedServer server;
        std::string reply = makeReply();
        measured.replyBytes = reply.size();
        const std::size_t allowed = AllowedPeak(reply.size());
        server.Expect(sim::Reply(std::move(reply)));
        const std::uint16_t port = server.Port();
        WriteAll(portPipe[1], std::string(reinterpret_cast<const char*>(&port), sizeof port));
        const std::string child = std::to_string(pid);
        std::size_t baseline = 0;
        const auto deadline = Clock::now() + 20s;
        for (;;) {
            pollfd ready{reportPipe[0], POLLIN, 0};
            if (poll(&ready, 1, 2) == 1) {
                char buffer[256];
                const ssize_t n = read(reportPipe[0], buffer, sizeof buffer);
                if (n <= 0) break;  // the child is done
                report.append(buffer, static_cast<std::size_t>(n));
                if (baseline == 0 && report.find('\n') != std::string::npos) baseline = std::stoull(report);
            }
            const std::size_t resident = StatusBytes(child, "VmRSS");
            if (baseline != 0 && resident > baseline + allowed) {
                measured.failure = "the child's resident set grew by " + std::to_string((resident - baseline) >> 20) +
                                   " MiB, past the allowance of " + std::to_string(allowed >> 20) + " MiB: killed";
                break;
            }
            if (Clock::now() > deadline) {
                measured.failure = "the child did not finish within 20 s: killed";
                break;
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(portPipe[1]);
    close(reportPipe[0]);
    if (!measured.failure.empty()) return measured;
    const std::size_t end = report.find('\n');
    char outcome[128] = {};
    if (end == std::string::npos || std::sscanf(report.c_str() + end + 1, "%zu %127s", &measured.peak, outcome) != 2)
        measured.failure = "the child reported no figure: \"" + report + "\"";
    measured.outcome = outcome;
    return measured;
}

std::string ClientListAsTandrel(TQuorinTS3& client) {
    TClientListResponse clients;
    client.ClientList(false, false, false, false, false, false, false, false, false, false, clients);
    return std::to_string(clients.clid.size()) + "-rows";
}

std::string ClientListWithEveryOption(TQuorinTS3& client) {
    TClientListResponse clients;
    client.ClientList(true, true, true, true, true, true, true, true, true, true, clients);
    return std::to_string(clients.clid.size()) + "-rows";
}

// A row of 90 bytes with its separator, all of them in the one value whose reading takes the most
// memory (eight bytes for each id of two): with every option each row fills 30 arrays, which
// the rows' bytes just pay for.
std::string CostlyRows() {
    std::string row = "client_servergroups=1";
    while (row.size() < 89) row += ",1";
    std::string rows;
    rows.reserve(CostlyBytes + 2 * row.size());
    while (rows.size() < CostlyBytes) rows += row + "|";
    return rows;
}

std::string EmptyLines() {
    std::string lines;
    lines.reserve(EmptyLinesBytes);
    while (lines.size() < EmptyLinesBytes) lines += "\n\r";
    return lines;
}

struct TMemoryCase {
    const char* name;
    std::function<std::string()> reply;
    std::function<std::string(TQuorinTS3&)> fetch;
    std::string outcome;
    friend void PrintTo(const TMemoryCase& c, std::ostream* out) { *out << c.name; }
};

class ReplyMemory : public ::testing::TestWithParam<TMemoryCase> {};

// Each reply ends as its case says, and the child's peak stays within a small multiple of the
// reply.
TEST_P(ReplyMemory, StaysWithinASmallMultipleOfTheReply) {
    const TMemoryCase& c = GetParam();
    const TMeasured measured = MeasureInChild(c.reply, c.fetch);
    ASSERT_EQ(measured.failure, "");
    EXPECT_EQ(measured.outcome, c.outcome);
    EXPECT_LE(measured.peak, AllowedPeak(measured.replyBytes));
    std::printf("%s: %.1f MiB at the peak for a reply of %.1f MiB\n", c.name,
                static_cast<double>(measured.peak) / (1 << 20), static_cast<double>(measured.replyBytes) / (1 << 20));
}

// Replies of 60 MiB that parse into far more than their bytes on a careless client: rows that
// are empty (the client list as tandrel asks for it, and with every option, which fills 30
// arrays), tokens that are empty (one row of blanks, read by the key scanner), and lines that are
// empty; and the most costly reply that is read: rows that just pay for their arrays.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyMemory,
    ::testing::Values(TMemoryCase{"EmptyRowsOfTheListTandrelAsksFor",
                                  [] { return std::string(HostileBytes, '|') + "\n\r" + ErrorLine; },
                                  ClientListAsTandrel, "TProtocolError"},
                      TMemoryCase{"EmptyRowsOfTheListWithEveryOption",
                                  [] { return std::string(HostileBytes, '|') + "\n\r" + ErrorLine; },
                                  ClientListWithEveryOption, "TProtocolError"},
                      TMemoryCase{"ARowOfBlanks", [] { return std::string(HostileBytes, ' ') + "\n\r" + ErrorLine; },
                                  ClientListAsTandrel, "1-rows"},
                      TMemoryCase{"EmptyLines", [] { return EmptyLines() + ErrorLine; }, ClientListAsTandrel,
                                  "TProtocolError"},
                      TMemoryCase{"RowsThatJustPayForEveryArray", [] { return CostlyRows() + "\n\r" + ErrorLine; },
                                  ClientListWithEveryOption, std::to_string((CostlyBytes + 89) / 90) + "-rows"}),
    [](const ::testing::TestParamInfo<TMemoryCase>& info) { return std::string(info.param.name); });

}  // namespace reply_memory_test
}  // namespace quorin

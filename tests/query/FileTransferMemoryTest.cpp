// The memory a large upload takes: measured as the peak resident set of a child process that
// connects and uploads 200 MiB made as they are read (so that the source takes nothing), against
// a scripted server and a counting data port on loopback in this process. The child is forked
// before the servers start, resets its high-water mark (VmHWM, through /proc/self/clear_refs) once
// connected and reports the peak above that baseline; this process kills it once its resident set
// passes the allowance, so that a client that buffers the file fails instead of the machine.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <istream>
#include <string>

#include "ChildMemory.h"
#include "ClientFixture.h"
#include "TransferDataPort.h"

namespace quorin {
namespace file_transfer_memory_test {

using namespace quorin::testing;
using namespace quorin::transfer_testing;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t UploadBytes = std::uint64_t{200} << 20;

// A few MiB above the start: the chunk buffers and the allocator's slack. AddressSanitizer keeps
// freed blocks resident in its quarantine (256 MiB unless told otherwise), which counts on top.
constexpr std::size_t AllowedGrowth() { return (std::size_t{6} << 20) + child_memory::SanitizerAllowance(); }

[[noreturn]] void UploadInChild(int portPipe, int reportPipe) {
    std::uint16_t port = 0;
    pollfd wait{portPipe, POLLIN, 0};
    if (poll(&wait, 1, 5000) != 1 || read(portPipe, &port, sizeof port) != sizeof port) _exit(3);
    try {
        TQuorinTS3 client("127.0.0.1", port, false);
        TPatternSource pattern(UploadBytes);
        std::istream data(&pattern);
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::size_t baseline = child_memory::StatusBytes("self", "VmRSS");
        if (!child_memory::WriteAll(reportPipe, std::to_string(baseline) + "\n")) _exit(4);
        std::string outcome;
        try {
            outcome = std::to_string(client.UploadFile(5, "/backup.bin", data, UploadBytes).sent);
        } catch (const TQuorinError& e) {
            outcome = e.ClassName();
        }
        const std::size_t peak = child_memory::StatusBytes("self", "VmHWM") - baseline;
        child_memory::WriteAll(reportPipe, std::to_string(peak) + " " + outcome + "\n");
        _exit(0);
    } catch (...) {
        _exit(5);
    }
}

TEST(FileTransferMemory, A200MiBUploadStaysWithinAFewMiBAboveItsStart) {
    int portPipe[2], reportPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    ASSERT_EQ(pipe(reportPipe), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(portPipe[1]);
        close(reportPipe[0]);
        UploadInChild(portPipe[0], reportPipe[1]);
    }
    close(portPipe[0]);
    close(reportPipe[1]);
    std::string report, failure;
    std::uint64_t received = 0;
    {
        sim::ScriptedServer server;
        TTransferDataPort data(TTransferDataPort::TMode::Receive, {}, false);
        server.Expect(Reply(Line("clientftfid=1 serverftfid=3 ftkey=" + EscapedDataKey +
                                 " port=" + std::to_string(data.Port()) + " seekpos=0 proto=1") +
                            Line(OkLine)));
        server.Expect(
            Reply(Line("cid=5 name=\\/backup.bin size=" + std::to_string(UploadBytes) + " datetime=1") + Line(OkLine)));
        const std::uint16_t port = server.Port();
        child_memory::WriteAll(portPipe[1], std::string(reinterpret_cast<const char*>(&port), sizeof port));
        const std::string child = std::to_string(pid);
        std::size_t baseline = 0;
        const auto deadline = Clock::now() + 25s;
        for (;;) {
            pollfd ready{reportPipe[0], POLLIN, 0};
            if (poll(&ready, 1, 2) == 1) {
                char buffer[256];
                const ssize_t n = read(reportPipe[0], buffer, sizeof buffer);
                if (n <= 0) break;
                report.append(buffer, static_cast<std::size_t>(n));
                if (baseline == 0 && report.find('\n') != std::string::npos) baseline = std::stoull(report);
            }
            const std::size_t resident = child_memory::StatusBytes(child, "VmRSS");
            if (baseline != 0 && resident > baseline + AllowedGrowth()) {
                failure = "the child's resident set grew by " + std::to_string((resident - baseline) >> 20) + " MiB";
                break;
            }
            if (Clock::now() > deadline) {
                failure = "the child did not finish within 25 s";
                break;
            }
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        data.WaitDone(5s);
        received = data.ReceivedCount();
    }
    close(portPipe[1]);
    close(reportPipe[0]);
    ASSERT_EQ(failure, "");
    const std::size_t end = report.find('\n');
    std::size_t peak = 0;
    char outcome[128] = {};
    ASSERT_TRUE(end != std::string::npos && std::sscanf(report.c_str() + end + 1, "%zu %127s", &peak, outcome) == 2)
        << report;
    EXPECT_EQ(std::string(outcome), std::to_string(UploadBytes));
    EXPECT_EQ(received, UploadBytes);
    EXPECT_LE(peak, AllowedGrowth()) << (peak >> 10) << " KiB above the start";
    std::printf("[ measured ] a 200 MiB upload: peak %zu KiB above the start\n", peak >> 10);
}

}  // namespace file_transfer_memory_test
}  // namespace quorin

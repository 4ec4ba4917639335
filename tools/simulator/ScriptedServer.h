#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LineSplitter.h"
#include "Script.h"
#include "Socket.h"

namespace quorin::sim {

/// A query server whose answers a test writes in advance. It serves one connection at a time
/// (the next one is accepted once the previous has ended), sends the greeting on accept, records
/// every received line and byte, and answers each received line with the next queued Script.
/// Every wait is bounded; the destructor stops the server thread promptly.
///
/// Threads: a server thread of its own serves the connections; every public member may be called
/// from any thread (the test's, a client's). The Wait... members wait at most their `limit` and
/// return whether the condition came true. See Script.h for what an answer can do (send, pause,
/// trickle, close, reset).
/// @code
///   ScriptedServer server;
///   server.Expect(Reply("version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r"));
///   // ... connect the client to server.Port() and run it ...
///   ASSERT_TRUE(server.WaitForLines(1, 2s));
///   EXPECT_EQ(server.Lines()[0], "version");
/// @endcode
class ScriptedServer {
public:
    /// Listens on a port the OS chooses and starts serving.
    /// @param bindAddress a numeric IPv4 or IPv6 address ("::1").
    /// @param greeting whether to send the TS3 greeting ("TS3" and the welcome line) on accept.
    /// @throws std::invalid_argument when bindAddress is no numeric address,
    ///         std::system_error when it cannot listen there.
    explicit ScriptedServer(std::string bindAddress = "127.0.0.1", bool greeting = true);
    /// Stops the server thread and closes the connection.
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    /// The port it listens on.
    std::uint16_t Port() const { return port_; }

    /// Queues the answer to the oldest received line that has no answer yet. A line that arrives
    /// while the queue is empty gets the default answer if one is set; otherwise it waits for the
    /// next Expect() (until its connection ends).
    void Expect(Script answer);
    /// The answer for lines that find the queue empty. Without one, such lines wait for Expect().
    void SetDefault(Script answer);
    /// Sends bytes now, between whatever the running script has written so far; before the first
    /// connection they wait for it (after its greeting).
    void Push(std::string bytes);

    /// Every line received so far over all connections, in order, without its line end (a CR
    /// before or after the LF is dropped).
    std::vector<std::string> Lines() const;
    /// Every byte received so far over all connections, as it came.
    std::string RawBytes() const;
    /// Answers queued by Expect and not yet taken by a line.
    std::size_t PendingExpectations() const;
    /// Connections accepted so far.
    std::size_t ConnectionsAccepted() const;

    /// Waits until at least `count` lines have been received (over all connections).
    /// @return false when `limit` passed first.
    bool WaitForLines(std::size_t count, std::chrono::milliseconds limit) const;
    /// True once at least `count` bytes have been received (over all connections).
    bool WaitForBytes(std::size_t count, std::chrono::milliseconds limit) const;
    /// True once at least `count` connections have been accepted.
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds limit) const;
    /// True once at least one connection was accepted and every accepted one has ended.
    bool WaitForDisconnect(std::chrono::milliseconds limit) const;
    /// True once `count` connections have ended.
    bool WaitForDisconnects(std::size_t count, std::chrono::milliseconds limit) const;
    /// True once a connection is up and everything it was given to send so far (the greeting,
    /// pushed bytes, the answers to the lines received, their pauses included) has been written.
    bool WaitForQuiet(std::chrono::milliseconds limit) const;

private:
    enum class Ending { kPeerClosed, kGraceful, kReset };

    void Run();
    void AcceptNext();
    void ReadFromClient();
    void TakeQueuedWork();
    void RunSteps();
    void EndConnection(Ending how);
    void PublishQuiet();
    void QueueSteps(const std::vector<Script::Step>& steps);
    void QueueSteps(std::vector<Script::Step>&& steps);

    // Shared with the test thread, guarded by mutex_.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Script> expected_;
    std::optional<Script> default_;
    std::size_t unanswered_ = 0;
    std::string pushed_;
    std::vector<std::string> lines_;
    std::string raw_;
    std::size_t accepted_ = 0;
    std::size_t ended_ = 0;
    bool quiet_ = false;  // nothing left to send on the connection; cleared whenever work comes

    // Owned by the server thread.
    UniqueFd listener_;
    WakePipe wake_;
    UniqueFd connection_;
    LineSplitter splitter_;
    OutputQueue output_;
    std::deque<Script::Step> steps_;
    std::optional<std::chrono::steady_clock::time_point> pauseUntil_;
    ClosingSockets closing_;

    const bool greeting_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace quorin::sim

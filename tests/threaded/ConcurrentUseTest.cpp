// The threaded client used from many places at once: callers on several threads and event
// handlers on the main thread each get their own reply; the keepalive stays out of a caller's
// line that takes long to write; a subclass with overrides of its own can be destroyed while the
// reader and a background reconnect run; a command that fails after it counted as sent leaves the
// client usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include "../query/ClientFixture.h"
#include "../query/CommandMix.h"
#include "../query/LiveServer.h"
#include "CallCount.h"
#include "Socket.h"
#include "query/transport/TcpStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace concurrent_use_test {

using namespace std::chrono_literals;
using namespace quorin::testing;
using sim::Line;
using sim::Ok;
using sim::Script;
using Clock = std::chrono::steady_clock;
#ifdef _WIN32
using sim::pollfd;
#endif

// ---------------------------------------------------------------------------------------------
// Callers on eight threads and event handlers on the main thread.

constexpr int CallerThreads = 8;
constexpr int EventMoves = 100;
constexpr auto WholeRunLimit = 60s;

// A reader that polls every 2 ms, so that the keepalive finds the short pauses between commands.
class TBusyClient : public TThreadedQuorinTS3 {
public:
    explicit TBusyClient(std::uint16_t port)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>("127.0.0.1", port), false, 2) {}
};

TEST(ConcurrentUse, CallersOnEightThreadsAndEventHandlersEachGetTheirOwnReplies) {
    const sim::Population population = CrowdedDemo();
    const TDemoAnswers answers = AnswersOf(population);
    sim::VirtualServer server(population);
    TBusyClient client(server.Port());
    client.SetReadTimeout(20000);  // a lost reply shows as a wrong answer or a hang, not as slowness
    client.Login("serveradmin", LivePassword);
    client.Use(std::int64_t{1}, false);
    client.ClientUpdate("client_nickname", OwnNickname);
    client.ServerNotifyRegister("server");
    client.ServerNotifyRegister("channel", 0);
    client.KeepAliveInterval = 3;

    TFailures failures;
    // Each move of a voice client reaches this handler on the main thread, which sends a step
    // of the mix of its own while the callers wait for theirs.
    TCallCount handled;
    int handlerCommands = 0;  // main thread only
    client.OnClientMoved = [&](const TClientMovedEvent& event) {
        const int n = handled.Count();
        std::string wrong = event.clid == 6 ? "" : "a move of client " + std::to_string(event.clid);
        try {
            if (wrong.empty()) wrong = RunStep(client, answers, n, "h" + std::to_string(n), handlerCommands);
        } catch (const std::exception& e) {
            wrong = e.what();
        }
        if (!wrong.empty()) failures.Add("event handler " + std::to_string(n) + ": " + wrong);
        handled.Add();
    };

    const int perThread = CommandsPerThread();
    std::vector<std::atomic<int>> sent(CallerThreads);
    std::atomic<int> callersDone{0};
    std::atomic<int> moves{0};
    std::atomic<bool> moverDone{false};
    const TWatchdog watchdog(WholeRunLimit, [&] {
        std::string text = std::to_string(CallerThreads - callersDone) + " of the callers never ended (commands sent:";
        for (const auto& count : sent) (text += ' ') += std::to_string(count.load());
        return text + "); events handled " + std::to_string(handled.Count()) + " of " + std::to_string(moves.load()) +
               " moves";
    });

    // A voice client moves itself back and forth; the next move waits until the handler has run.
    std::thread mover([&] {
        for (int k = 1; k <= EventMoves; ++k) {
            const int error = server.MoveOnItsOwn(6, k % 2 == 1 ? 14 : 12);
            ++moves;
            if (error != 0) {
                failures.Add("move " + std::to_string(k) + " refused with " + std::to_string(error));
                break;
            }
            if (!handled.WaitFor(k, 20s)) {
                failures.Add("the event of move " + std::to_string(k) + " was never handled");
                break;
            }
        }
        moverDone = true;
    });
    std::vector<std::thread> callers;
    for (int t = 0; t < CallerThreads; ++t) {
        callers.emplace_back([&, t] {
            int commands = 0;
            // Offset per thread, so that at any moment the threads send different commands.
            for (int step = t; commands < perThread; ++step) {
                const std::string tag =
                    std::string("c").append(std::to_string(t)).append("-").append(std::to_string(step));
                std::string wrong;
                try {
                    wrong = RunStep(client, answers, step, tag, commands);
                } catch (const std::exception& e) {
                    wrong = e.what();
                }
                sent[t] = commands;
                if (!wrong.empty()) {
                    failures.Add("thread " + std::to_string(t) + ", command " + std::to_string(commands) + ": " +
                                 wrong);
                    break;  // this thread's client state is no longer known
                }
            }
            ++callersDone;
        });
    }
    while (callersDone < CallerThreads || !moverDone) CheckSynchronize(5);
    for (std::thread& caller : callers) caller.join();
    mover.join();
    while (CheckSynchronize()) {
    }

    EXPECT_EQ(failures.Count(), 0u) << failures.Report();
    EXPECT_EQ(handled.Count(), EventMoves);
    // Every channel a caller created was deleted once, by that caller.
    TChannelListResponse after;
    client.ChannelList(false, false, false, false, false, false, after);
    EXPECT_EQ(after.cid.size(), answers.channels.size());
    EXPECT_EQ(CheckChannels(after, answers), "");
}

// ---------------------------------------------------------------------------------------------
// A caller's long line to a server that reads slowly.

constexpr std::size_t LongValueBytes = std::size_t{32} << 20;
constexpr std::size_t LongWriteBytes = std::size_t{1} << 20;  // a write this long is the caller's line
constexpr std::int32_t ShortReplyTimeoutMs = 200;

// A query server on loopback that takes in its connection's bytes slowly, at most BytesPerMs each
// millisecond, until told that the client's long write has returned; the rest (what the kernel
// buffers still hold) it reads at full speed. It answers every line with ok once the whole line
// has arrived, and keeps what it received up to the end of the first line longer than 64 KiB.
class TSlowReadingServer {
public:
    static constexpr std::size_t BytesPerMs = 32 * 1024;

    TSlowReadingServer() : listener_(sim::ListenTcp("127.0.0.1", 0)) {
        // Set before the connection, whose window scale is agreed on accept: a buffer small enough
        // that the client's write has to wait for the reads, large enough to drain at once.
        const int size = 1 << 20;
        setsockopt(listener_.Get(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof size);
        port_ = sim::LocalPort(listener_.Get());
        thread_ = std::thread([this] { Run(); });
    }
    ~TSlowReadingServer() {
        stop_ = true;
        thread_.join();
    }
    TSlowReadingServer(const TSlowReadingServer&) = delete;
    TSlowReadingServer& operator=(const TSlowReadingServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // From now on the server reads as fast as it can.
    void WriteReturned() { writeReturned_ = true; }
    // Waits until a long line has ended; gives every byte received up to its line end.
    bool WaitForLongLine(std::chrono::milliseconds limit, std::string& received) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, limit, [&] { return longLineDone_.load(); })) return false;
        received = std::move(snapshot_);
        return true;
    }

private:
    void Run() {
        const auto deadline = Clock::now() + 60s;
        sim::UniqueFd connection;
        while (!stop_ && !connection && Clock::now() < deadline) {
            pollfd wait{listener_.Get(), POLLIN, 0};
            sim::Poll(&wait, 1, 10);
            connection = sim::AcceptConnection(listener_.Get());
        }
        if (!connection) return;
        const int fd = connection.Get();
        sim::OutputQueue output;
        output.Append(Line("TS3") +
                      Line("Welcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of "
                           "commands and \"help <command>\" for information on a specific command."));
        std::string received;
        std::size_t lineStart = 0;
        std::size_t scanned = 0;  // where the search for the next line end goes on
        while (!stop_ && Clock::now() < deadline) {
            pollfd wait{fd, static_cast<short>(POLLIN | (output.Empty() ? 0 : POLLOUT)), 0};
            sim::Poll(&wait, 1, 1);
            const bool slow = !writeReturned_;
            std::size_t taken = 0;
            sim::ReadResult result = sim::ReadResult::kData;
            while (!slow || taken < BytesPerMs) {
                const std::size_t before = received.size();
                result = sim::ReadSome(fd, received);
                if (result != sim::ReadResult::kData) break;
                taken += received.size() - before;
            }
            for (std::size_t end; (end = received.find('\n', std::max(lineStart, scanned))) != std::string::npos;) {
                const std::size_t length = end - lineStart;
                if (length > 0) output.Append(Line("error id=0 msg=ok"));
                if (length > 64 * 1024 && !longLineDone_) {
                    if (!output.Flush(fd)) return;  // the answer first, then the copy
                    const std::lock_guard lock(mutex_);
                    snapshot_ = received.substr(0, end + 1);
                    longLineDone_ = true;
                    changed_.notify_all();
                }
                lineStart = end + 1;
                if (lineStart < received.size() && received[lineStart] == '\r') ++lineStart;  // "\n\r"
            }
            scanned = received.size();
            if (!output.Flush(fd) || result == sim::ReadResult::kClosed) return;
            if (slow && taken >= BytesPerMs) std::this_thread::sleep_for(1ms);
        }
    }

    sim::UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> writeReturned_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string snapshot_;  // guarded by mutex_
    std::atomic<bool> longLineDone_{false};
    std::thread thread_;
};

// TCP that tells the server when the caller's long write has returned, and how long it took.
class TWriteWatchStream final : public TByteStream {
public:
    TWriteWatchStream(TSlowReadingServer& server, std::atomic<Clock::rep>& writeTook)
        : tcp_("127.0.0.1", server.Port()), server_(server), writeTook_(writeTook) {}
    void Connect() override { tcp_.Connect(); }
    bool Connected() const override { return tcp_.Connected(); }
    std::string_view Read(int timeoutMs) override { return tcp_.Read(timeoutMs); }
    void Write(std::string_view bytes) override {
        const auto start = Clock::now();
        tcp_.Write(bytes);
        if (bytes.size() < LongWriteBytes) return;
        writeTook_ = (Clock::now() - start).count();
        server_.WriteReturned();
    }
    void Shutdown() override { tcp_.Shutdown(); }
    void Close() override { tcp_.Close(); }

private:
    TTcpStream tcp_;
    TSlowReadingServer& server_;
    std::atomic<Clock::rep>& writeTook_;
};

// A reader that polls every millisecond, so that a keepalive of 1 ms is due at every poll.
class TEveryMsClient : public TThreadedQuorinTS3 {
public:
    TEveryMsClient(TSlowReadingServer& server, std::atomic<Clock::rep>& writeTook)
        : TThreadedQuorinTS3(std::make_unique<TWriteWatchStream>(server, writeTook), false, 1) {}
};

TEST(ConcurrentUse, AKeepaliveStaysOutOfALongLineAndItsReplyTimeOutStartsAfterTheWrite) {
    const std::string value(LongValueBytes, 'q');
    const std::string line = "clientupdate client_description=" + value;
    TSlowReadingServer server;
    std::atomic<Clock::rep> writeTook{0};
    TEveryMsClient client(server, writeTook);
    client.SetReadTimeout(ShortReplyTimeoutMs);
    client.KeepAliveInterval = 1;
    {
        const TWatchdog watchdog(30s, [] { return std::string("the long clientupdate"); });
        EXPECT_NO_THROW(client.ClientUpdate("client_description", value))
            << "the reply came right after the line, yet the command did not get it";
    }
    std::string received;
    ASSERT_TRUE(server.WaitForLongLine(10s, received)) << "the long line never ended";
    client.KeepAliveInterval = 0;

    // What came before the caller's line is keepalives, each a line of its own; the caller's line
    // came whole, with nothing inside it.
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        if (start < end && received[start] == '\r') ++start;
        lines.push_back(received.substr(start, end - start));
    }
    ASSERT_FALSE(lines.empty());
    const std::string& arrived = lines.back();
    EXPECT_TRUE(arrived == line) << "the caller's line arrived as " << arrived.size() << " bytes ending in \""
                                 << arrived.substr(arrived.size() > 40 ? arrived.size() - 40 : 0) << "\", not as "
                                 << line.size() << " bytes of its own";
    EXPECT_EQ(arrived.find("whoami"), std::string::npos) << "a keepalive landed inside the caller's line";
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i], "whoami") << "line " << i;
    }
    // Else the server took the line in too fast for the time-out to matter.
    EXPECT_GT(Clock::duration(writeTook.load()), std::chrono::milliseconds(ShortReplyTimeoutMs));
}

// ---------------------------------------------------------------------------------------------
// A subclass with overrides of its own, destroyed while the reader and a background reconnect run.

// What the overrides of a subclass saw, kept outside the client so that it outlives it.
class TOverrideLog {
public:
    // Each override notes its call; `owner` is the thread that creates, uses and destroys the
    // client, the only one that may call them.
    void Called(const char* name) {
        const std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() == owner_) return;
        ++offThread_;
        if (destroying_) ++whileDestroyed_;
        if (firstOffThread_.empty()) firstOffThread_ = name;
        changed_.notify_all();
    }
    // The stream notes every read that brought bytes.
    void Read() {
        const std::lock_guard lock(mutex_);
        ++reads_;
        changed_.notify_all();
    }
    std::uint64_t Reads() const {
        const std::lock_guard lock(mutex_);
        return reads_;
    }
    bool WaitForReads(std::uint64_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return reads_ >= count; });
    }
    // The subclass's destructor has begun.
    void Destroying() {
        const std::lock_guard lock(mutex_);
        destroying_ = true;
        readsAtDestruction_ = reads_;
    }
    // Waits until the connection was read `reads` more times since the destruction began.
    void AwaitReadsWhileDestroyed(std::uint64_t reads, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return reads_ >= readsAtDestruction_ + reads; });
    }
    std::string Report() const {
        const std::lock_guard lock(mutex_);
        return std::to_string(offThread_) + " calls from other threads, " + std::to_string(whileDestroyed_) +
               " of them while the subclass was being destroyed; the first: " + firstOffThread_;
    }
    int OffThread() const {
        const std::lock_guard lock(mutex_);
        return offThread_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::thread::id owner_ = std::this_thread::get_id();
    int offThread_ = 0;
    int whileDestroyed_ = 0;
    std::string firstOffThread_;
    bool destroying_ = false;
    std::uint64_t reads_ = 0;
    std::uint64_t readsAtDestruction_ = 0;
};

// TCP, with every read that brought bytes noted.
class TNotingStream final : public TByteStream {
public:
    TNotingStream(std::uint16_t port, TOverrideLog& log) : tcp_("127.0.0.1", port), log_(log) {}
    void Connect() override { tcp_.Connect(); }
    bool Connected() const override { return tcp_.Connected(); }
    std::string_view Read(int timeoutMs) override {
        const std::string_view bytes = tcp_.Read(timeoutMs);
        if (!bytes.empty()) log_.Read();
        return bytes;
    }
    void Write(std::string_view bytes) override { tcp_.Write(bytes); }
    void Shutdown() override { tcp_.Shutdown(); }
    void Close() override { tcp_.Close(); }

private:
    TTcpStream tcp_;
    TOverrideLog& log_;
};

// A subclass with a decoder of its own (Latin-1: each byte one character) and a replay that
// notes each line; the overrides use members of the subclass. The last of its members to go
// holds the destruction until the connection has been read a few more times, so that the reader
// runs on while the subclass is half gone.
class TOwnDecoderClient : public TThreadedQuorinTS3 {
public:
    TOwnDecoderClient(std::uint16_t port, TOverrideLog& log)
        : TThreadedQuorinTS3(std::make_unique<TNotingStream>(port, log), false, 5), halfGone_{log}, log_(log) {
        for (int byte = 0; byte < 256; ++byte) {
            if (byte < 0x80) {
                latin1_.emplace_back(1, static_cast<char>(byte));
            } else {
                latin1_.push_back({static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))});
            }
        }
        replayed_.reserve(16);
        failedReplays_.reserve(16);
    }
    ~TOwnDecoderClient() override { log_.Destroying(); }

    std::string DecodeUTF8(const std::string& bytes) const override {
        log_.Called("DecodeUTF8");
        std::string text;
        for (const char byte : bytes) text += latin1_[static_cast<unsigned char>(byte)];
        return text;
    }

protected:
    bool DecodeUTF8IsOwn() const override {
        log_.Called("DecodeUTF8IsOwn");
        return false;
    }
    TError ReplayLine(const std::string& line) override {
        log_.Called("ReplayLine");
        try {
            TError error = TThreadedQuorinTS3::ReplayLine(line);
            replayed_.push_back(line);
            return error;
        } catch (...) {
            failedReplays_.push_back(line);
            throw;
        }
    }

private:
    struct THalfGone {
        TOverrideLog& log;
        ~THalfGone() { log.AwaitReadsWhileDestroyed(3, 2s); }
    };
    THalfGone halfGone_;  // first member: destroyed last
    TOverrideLog& log_;
    std::vector<std::string> latin1_;
    std::vector<std::string> replayed_;
    std::vector<std::string> failedReplays_;
};

// Pushes a notification every millisecond from a thread of its own until destroyed (at most 20 s).
class TNotificationPusher {
public:
    TNotificationPusher(sim::ScriptedServer& server, std::string line)
        : thread_([this, &server, line = std::move(line)] {
              const auto until = Clock::now() + 20s;
              while (!stop_ && Clock::now() < until) {
                  server.Push(line);
                  std::this_thread::sleep_for(1ms);
              }
          }) {}
    ~TNotificationPusher() {
        stop_ = true;
        thread_.join();
    }
    TNotificationPusher(const TNotificationPusher&) = delete;
    TNotificationPusher& operator=(const TNotificationPusher&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ConcurrentUse, ASubclassWithOverridesIsDestroyedWhileTheReaderAndABackgroundReconnectRun) {
    // "grüß" in Latin-1: the subclass's decoder makes it UTF-8.
    const std::string notification = Line("notifytextmessage targetmode=3 msg=gr\xFC\xDF invokerid=1 invokername=Bob");
    const struct {
        const char* name;
        bool reconnecting;
    } cases[] = {
        {"notifications arriving on an open connection", false},
        {"notifications arriving while a background reconnect waits for its replayed login", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOverrideLog log;
        {
            sim::ScriptedServer server;
            auto client = std::make_unique<TOwnDecoderClient>(server.Port(), log);
            client->SetReadTimeout(10000);
            client->AutoReconnect = c.reconnecting;
            int delivered = 0;
            std::string text;
            client->OnNotify = [&](const std::string&, const std::string& eventText) {
                ++delivered;
                text = eventText;
            };
            const TWatchdog watchdog(40s, [&] { return std::string(c.name); });
            if (c.reconnecting) {
                // The session ends right after the login; the reconnect's login gets no answer.
                server.Expect(Script().Send(Line(OkLine)).Close());
                server.Expect(sim::Silence());
                client->Login("serveradmin", LivePassword);
                ASSERT_TRUE(server.WaitForLines(2, 10s)) << "no reconnect";
                EXPECT_EQ(server.Lines()[1].rfind("login ", 0), 0u) << server.Lines()[1];
            } else {
                server.Expect(Ok());
                client->Login("serveradmin", LivePassword);
            }
            const std::uint64_t readsBefore = log.Reads();
            TNotificationPusher pusher(server, notification);
            ASSERT_TRUE(log.WaitForReads(readsBefore + 5, 10s)) << "the notifications were not read";
            if (!c.reconnecting) {
                const auto until = Clock::now() + 10s;
                while (delivered < 5 && Clock::now() < until) CheckSynchronize(20);
                EXPECT_GE(delivered, 5);
                EXPECT_NE(text.find("msg=gr\xC3\xBC\xC3\x9F "), std::string::npos) << text;
            }
            client.reset();
        }
        while (CheckSynchronize()) {
        }
        // The reader and the background reconnect leave the subclass's overrides alone.
        EXPECT_EQ(log.OffThread(), 0) << log.Report();
    }
}

// ---------------------------------------------------------------------------------------------
// A command that fails after it counted as sent.

class THookFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Its CommandCounted throws for as many commands as FailuresToThrow says.
class TRefusingHookClient : public TThreadedQuorinTS3 {
public:
    explicit TRefusingHookClient(std::uint16_t port)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>("127.0.0.1", port), false, 5) {}
    std::atomic<int> FailuresToThrow{0};

protected:
    void CommandCounted() override {
        if (FailuresToThrow > 0) {
            --FailuresToThrow;
            throw THookFailure("the command was counted, then refused");
        }
    }
};

TEST(ConcurrentUse, AnExceptionAfterTheCommandWasCountedEndsOnlyThatCommand) {
    constexpr auto ReplyTimeout = 2s;
    const sim::Population population = sim::DemoPopulation(LivePassword);
    const TDemoAnswers answers = AnswersOf(population);
    sim::VirtualServer server(population);
    TRefusingHookClient client(server.Port());
    client.SetReadTimeout(static_cast<std::int32_t>(std::chrono::milliseconds(ReplyTimeout).count()));
    client.Login("serveradmin", LivePassword);
    client.Use(std::int64_t{1}, false);
    client.ClientUpdate("client_nickname", OwnNickname);

    std::string running;
    const TWatchdog watchdog(30s, [&] { return "the command \"" + running + "\" never ended"; });
    client.FailuresToThrow = 2;
    running = "version, refused by the hook";
    TVersionResponse version;
    EXPECT_THROW(client.Version(version), THookFailure);
    running = "a line sent without waiting, refused by the hook";
    EXPECT_THROW(client.SendCommand("version", false, true), THookFailure);

    // Each of the following is answered with its own reply, well within the reply time-out.
    int commands = 0;
    for (int kind : {3, 0, 1, 4, 2, 9, 0}) {
        running = "step " + std::to_string(kind) + " of the mix";
        const auto start = Clock::now();
        std::string wrong;
        try {
            wrong = RunStep(client, answers, kind, "after-" + std::to_string(kind), commands);
        } catch (const std::exception& e) {
            wrong = e.what();
        }
        EXPECT_EQ(wrong, "") << running;
        EXPECT_LT(Clock::now() - start, ReplyTimeout) << running;
    }
}

}  // namespace concurrent_use_test
}  // namespace quorin

// The life of the threaded client's connection: a loss always leads to another attempt until the
// server is healthy, a caller that waits when the connection fails is woken with the reason
// before OnDisconnected runs, OnDisconnected runs on the reader and may throw or call Reconnect,
// OnReconnected comes before the new connection's notifications, Quit ends the session for good,
// and destruction returns at once in the back-off, in a replay and in a connect. The scripted
// server's answers put each failure exactly where it matters, and where the client's reader and
// writer race, a stream that holds the writer back until the reader is done decides the race;
// every test runs under a watchdog.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "../query/ClientFixture.h"
#include "FastClient.h"
#include "query/transport/TcpStream.h"

namespace quorin {
namespace connection_life_test {

using namespace quorin::testing;
using sim::Silence;
using Clock = std::chrono::steady_clock;

constexpr const char* LoginLine = "login client_login_name=serveradmin client_login_password=pw";

// Aborts the test program when a test outlives its limit: a hung client cannot be destroyed, so
// a hang must end the run loudly instead of stalling it. Prints the stage that hung.
class TLifeWatchdog {
public:
    explicit TLifeWatchdog(std::chrono::seconds limit) : thread_([this, limit] { Watch(limit); }) {}
    ~TLifeWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TLifeWatchdog(const TLifeWatchdog&) = delete;
    TLifeWatchdog& operator=(const TLifeWatchdog&) = delete;

    void Stage(std::string stage) {
        const std::lock_guard lock(mutex_);
        stage_ = std::move(stage);
    }

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, limit, [&] { return done_; })) return;
        std::cerr << "ConnectionLifeTest hung for " << limit.count() << " s: " << stage_ << std::endl;
        std::abort();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string stage_ = "setting up";
    bool done_ = false;
    std::thread thread_;  // last: starts once the fields above exist
};

// What the client's handlers saw, in order, each with the thread it ran on; written from any
// thread, waited for with a limit.
class TLifeLog {
public:
    void Note(std::string event) {
        // Notified under the lock: a waiter that returns may destroy this at once.
        const std::lock_guard lock(mutex_);
        events_.push_back({std::move(event), std::this_thread::get_id()});
        changed_.notify_all();
    }
    bool WaitFor(const std::string& event, std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return CountLocked(event) >= count; });
    }
    std::size_t Count(const std::string& event) {
        const std::lock_guard lock(mutex_);
        return CountLocked(event);
    }
    std::vector<std::string> Events() {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const auto& entry : events_) names.push_back(entry.first);
        return names;
    }
    // The thread of the first note of `event`; a default id when there is none.
    std::thread::id ThreadOf(const std::string& event) {
        const std::lock_guard lock(mutex_);
        for (const auto& entry : events_)
            if (entry.first == event) return entry.second;
        return {};
    }

private:
    std::size_t CountLocked(const std::string& event) const {
        return static_cast<std::size_t>(
            std::count_if(events_.begin(), events_.end(), [&](const auto& entry) { return entry.first == event; }));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, std::thread::id>> events_;
};

// A lock that a caller holds around its command, as an application's own lock would be; taking
// it waits at most the time given, so that a handler that runs while the caller still waits shows
// as a failure instead of a deadlock. (std::timed_mutex's timed lock escapes ThreadSanitizer.)
class TCallerLock {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        changed_.wait(guard, [&] { return !held_; });
        held_ = true;
    }
    void unlock() {
        const std::lock_guard guard(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    bool TryLockFor(std::chrono::milliseconds limit) {
        std::unique_lock guard(mutex_);
        if (!changed_.wait_for(guard, limit, [&] { return !held_; })) return false;
        held_ = true;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
};

// Runs the main thread's queue (OnReconnected, OnNotify) until the condition holds or the limit
// has passed.
template <class Condition>
bool DeliverUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!condition() && Clock::now() < until) CheckSynchronize(20);
    return condition();
}

// Sends "version" until one succeeds, running the main thread's queue between tries: while the
// client reconnects every command raises TConnectionError at once. Keeps the last refusal.
bool ConnectedAgainWithin(TThreadedQuorinTS3& client, std::chrono::milliseconds limit, std::string& lastRefusal) {
    const auto until = Clock::now() + limit;
    for (int tries = 0; tries < 2000 && Clock::now() < until; ++tries) {
        try {
            client.SendCommand("version", true, true);
            client.ReleaseResponseLock();
            return true;
        } catch (const TConnectionError& e) {
            lastRefusal = e.what();
        }
        CheckSynchronize(20);
    }
    return false;
}

std::size_t LinesEqualTo(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

// What a TWatchedStream shares with the threads that read it; outlives the stream while a
// reader's thread still ends.
struct TWatchState {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t connects = 0;  // connects begun; the n-th connect opens connection n
    std::size_t connectsEnded = 0;
    std::vector<std::thread::id> readers;
    std::size_t holdConnection = 0;  // 0: no write is held
    std::string holdLine;            // how the held write begins
    bool holdArmed = false;          // the held write has not gone out yet
    bool holdWritten = false;        // it has gone out and waits
    bool answerSeen = false;         // its connection returned an error line after it went out
    bool released = false;

    void Release() {  // under the lock
        released = true;
        changed.notify_all();
    }
};

// Set by each read on the reading thread: when that thread ends, a write held on the
// connection it read is released.
struct TReaderMark {
    std::shared_ptr<TWatchState> state;
    std::size_t connection = 0;
    TReaderMark() = default;
    TReaderMark(const TReaderMark&) = delete;
    TReaderMark& operator=(const TReaderMark&) = delete;
    ~TReaderMark() {
        if (!state) return;
        const std::lock_guard lock(state->mutex);
        if (connection == state->holdConnection) state->Release();
    }
};

TReaderMark& ReaderMarkOfThisThread() {
    thread_local TReaderMark mark;
    return mark;
}

// A TCP stream to 127.0.0.1 that makes its n-th connect to the n-th port of its list (every
// later one to the last port), and tells which threads read it and how many connects began.
// It can hold a write back after its bytes went out, until the reader has done with the answer,
// as if the writer lost the processor right then: a deterministic way to let the reader take in
// the answer and what came with it (a FIN, a notification) before the writer goes on.
class TWatchedStream final : public TByteStream {
public:
    explicit TWatchedStream(const std::vector<std::uint16_t>& ports) {
        for (const std::uint16_t port : ports) streams_.push_back(std::make_unique<TTcpStream>("127.0.0.1", port));
    }

    // The first write on connection `connection` (1: the constructor's connect) that begins with
    // `line` returns, once its bytes are out, only when the reader has done with the answer: the
    // thread that read that connection ended, or a read found it silent after bytes with an error
    // line, or the stream was shut down or closed; at the latest after 2 s.
    void HoldWrite(std::size_t connection, std::string line) {
        const std::lock_guard lock(state_->mutex);
        state_->holdConnection = connection;
        state_->holdLine = std::move(line);
    }

    void Connect() override {
        std::size_t index;
        {
            const std::lock_guard lock(state_->mutex);
            index = std::min(state_->connects, streams_.size() - 1);
            ++state_->connects;
            state_->holdArmed = state_->connects == state_->holdConnection;
            state_->changed.notify_all();
        }
        active_ = index;
        try {
            streams_[index]->Connect();
        } catch (...) {
            NoteConnectEnded();
            throw;
        }
        NoteConnectEnded();
    }
    bool Connected() const override { return Active().Connected(); }
    std::string_view Read(int timeoutMs) override {
        std::size_t connection;
        {
            const std::lock_guard lock(state_->mutex);
            const std::thread::id self = std::this_thread::get_id();
            if (std::find(state_->readers.begin(), state_->readers.end(), self) == state_->readers.end())
                state_->readers.push_back(self);
            connection = state_->connects;
        }
        TReaderMark& mark = ReaderMarkOfThisThread();
        mark.state = state_;
        mark.connection = connection;
        const std::string_view bytes = Active().Read(timeoutMs);
        const std::lock_guard lock(state_->mutex);
        if (state_->holdWritten && connection == state_->holdConnection) {
            if (bytes.find("error id=") != std::string_view::npos) {
                state_->answerSeen = true;
            } else if (bytes.empty() && state_->answerSeen) {
                state_->Release();
            }
        }
        return bytes;
    }
    void Write(std::string_view bytes) override {
        Active().Write(bytes);
        std::unique_lock lock(state_->mutex);
        if (!state_->holdArmed || state_->connects != state_->holdConnection || !bytes.starts_with(state_->holdLine))
            return;
        state_->holdArmed = false;
        state_->holdWritten = true;
        state_->changed.wait_for(lock, 2s, [&] { return state_->released; });
    }
    void Shutdown() override {
        ReleaseHoldOfCurrentConnection();
        for (auto& stream : streams_) stream->Shutdown();
    }
    void Close() override {
        ReleaseHoldOfCurrentConnection();
        for (auto& stream : streams_) stream->Close();
    }

    // True once `count` connects have begun (the one of the constructor included).
    bool WaitForConnects(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, limit, [&] { return state_->connects >= count; });
    }
    std::size_t Connects() {
        const std::lock_guard lock(state_->mutex);
        return state_->connects;
    }
    // Connects that have succeeded or failed.
    std::size_t ConnectsEnded() {
        const std::lock_guard lock(state_->mutex);
        return state_->connectsEnded;
    }
    bool ReadOn(std::thread::id thread) {
        const std::lock_guard lock(state_->mutex);
        return std::find(state_->readers.begin(), state_->readers.end(), thread) != state_->readers.end();
    }

private:
    TTcpStream& Active() const { return *streams_[active_]; }
    void NoteConnectEnded() {
        const std::lock_guard lock(state_->mutex);
        ++state_->connectsEnded;
    }
    void ReleaseHoldOfCurrentConnection() {
        const std::lock_guard lock(state_->mutex);
        if (state_->connects == state_->holdConnection) state_->Release();
    }

    std::vector<std::unique_ptr<TTcpStream>> streams_;
    std::atomic<std::size_t> active_{0};
    std::shared_ptr<TWatchState> state_ = std::make_shared<TWatchState>();
};

// A threaded client over a TWatchedStream whose reader polls at the given pace.
class TWatchedClient : public TThreadedQuorinTS3 {
public:
    explicit TWatchedClient(std::unique_ptr<TWatchedStream> stream, std::int32_t pollIntervalMs = 20)
        : TThreadedQuorinTS3(std::move(stream), false, pollIntervalMs) {}
};

#ifndef _WIN32
// A port on 127.0.0.1 that accepts nothing: it listens with a backlog of 0 and one connection
// waits in its accept queue, never accepted, so that the kernel drops every further connection
// request and a connect to it stays in progress until the connector gives up.
class TUnansweringPort {
public:
    TUnansweringPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        const auto at = reinterpret_cast<sockaddr*>(&address);
        if ((listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) < 0 || bind(listener_, at, length) != 0 ||
            getsockname(listener_, at, &length) != 0 || listen(listener_, 0) != 0) {
            Fail("listener");
            return;
        }
        port_ = ntohs(address.sin_port);
        if ((filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) < 0 || connect(filler_, at, length) != 0) {
            Fail("filling connection");
            return;
        }
        pollfd queued{listener_, POLLIN, 0};
        if (poll(&queued, 1, 5000) != 1) error_ = "the filling connection was not queued";
    }
    ~TUnansweringPort() {
        for (const int fd : {listener_, filler_})
            if (fd >= 0) close(fd);
    }
    TUnansweringPort(const TUnansweringPort&) = delete;
    TUnansweringPort& operator=(const TUnansweringPort&) = delete;

    std::uint16_t Port() const { return port_; }
    // Empty when the port is ready.
    const std::string& Error() const { return error_; }

private:
    void Fail(const char* what) { error_ = std::string(what) + ": " + std::strerror(errno); }

    int listener_ = -1;
    int filler_ = -1;
    std::uint16_t port_ = 0;
    std::string error_;
};
#endif

// A loss when the replayed session's last line was answered, with the FIN right behind the
// answer, leads to a further attempt, and the client ends connected once the server is healthy.
TEST(ConnectionLife, EveryLossLeadsToAnotherAttemptAlsoRightAfterTheReplayWasAnswered) {
    TLifeWatchdog watchdog(60s);
    sim::ScriptedServer server;
    auto stream = std::make_unique<TWatchedStream>(std::vector<std::uint16_t>{server.Port()});
    // The replayed login's writer goes on only once the reader has taken in the answer and the FIN.
    stream->HoldWrite(2, "login");
    TWatchedClient client(std::move(stream));
    client.AutoReconnect = true;
    server.Expect(Ok());                                 // the login
    server.Expect(Script().Close());                     // whoami: the first loss
    server.Expect(Script().Send(Line(OkLine)).Close());  // the replayed login: answer and FIN in one go
    server.SetDefault(Ok());                             // healthy from the third connection on
    client.Login("serveradmin", "pw");
    EXPECT_THROW(client.SendCommand("whoami", true, true), TQuorinError);

    watchdog.Stage("waiting to be connected again");
    std::string refusal;
    EXPECT_TRUE(ConnectedAgainWithin(client, 15s, refusal)) << "still refused: " << refusal;
    EXPECT_EQ(server.ConnectionsAccepted(), 3u);
    EXPECT_EQ(LinesEqualTo(server.Lines(), LoginLine), 3u);
    watchdog.Stage("destroying the client");
}

// Without AutoReconnect a reply read together with the FIN still answers its command, and
// OnDisconnected runs once; the ended connection refuses the next command at once.
TEST(ConnectionLife, WithoutAutoReconnectAReplyWithItsFinAnswersAndOnDisconnectedRunsOnce) {
    TLifeWatchdog watchdog(60s);
    TLifeLog log;
    sim::ScriptedServer server;
    TFastClient client("127.0.0.1", server.Port(), false);
    client.OnDisconnected = [&](const std::string&) { log.Note("disconnected"); };
    server.Expect(Ok());  // the login, whose reply takes the greeting along
    server.Expect(Script().Send(Line("virtualserver_id=1") + Line(OkLine)).Close());
    client.Login("serveradmin", "pw");
    client.SendCommand("serverinfo", true, true);
    EXPECT_EQ(client.ReplyLines, (std::vector<std::string>{"virtualserver_id=1", OkLine}));
    client.ReleaseResponseLock();
    ASSERT_TRUE(log.WaitFor("disconnected", 1, 2s));

    const auto start = Clock::now();
    EXPECT_THROW(client.SendCommand("whoami", true, true), TConnectionError);
    EXPECT_LT(Clock::now() - start, 200ms) << "a command on an ended connection waited";
    EXPECT_EQ(log.Count("disconnected"), 1u);
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{LoginLine, "serverinfo"}));
    EXPECT_EQ(server.ConnectionsAccepted(), 1u);
}

// A caller that waits for its reply when the connection fails is woken at once with
// TConnectionError naming the transport's reason, before OnDisconnected runs: a handler that
// takes the lock the caller holds around its command gets it.
TEST(ConnectionLife, AWaitingCallerIsWokenWithTheReasonBeforeOnDisconnectedRuns) {
    TLifeWatchdog watchdog(60s);
    struct TLossCase {
        const char* name;
        Script answer;
        bool closedByServer;
    };
    const std::vector<TLossCase> cases = {
        {"FIN", Script().Close(), true},
        {"part of the reply, then FIN", Script().Send(Line("cid=1")).Close(), true},
        {"RST", Script().Reset(), false},
    };
    for (const TLossCase& c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.Stage(std::string("connection lost by ") + c.name + " while a caller waits");
        TCallerLock callerLock;
        std::mutex handlerMutex;
        bool handlerGotLock = false;
        std::string reason;
        TLifeLog log;
        sim::ScriptedServer server;
        TFastClient client("127.0.0.1", server.Port(), false);
        client.SetReadTimeout(10000);
        client.OnDisconnected = [&](const std::string& why) {
            // Bounded, so that a handler run before the caller was woken shows as a failure, not
            // as a deadlock.
            const bool got = callerLock.TryLockFor(2s);
            if (got) callerLock.unlock();
            {
                const std::lock_guard lock(handlerMutex);
                handlerGotLock = got;
                reason = why;
            }
            log.Note("disconnected");
        };
        server.Expect(c.answer);
        std::string raised = "nothing";
        std::string what;
        Clock::duration waited{};
        {
            const std::lock_guard hold(callerLock);
            const auto start = Clock::now();
            try {
                client.SendCommand("clientlist", true, true);
            } catch (const TConnectionError& e) {
                raised = "TConnectionError";
                what = e.what();
            } catch (const TTimeoutError& e) {
                raised = "TTimeoutError";
                what = e.what();
            }
            waited = Clock::now() - start;
        }
        ASSERT_TRUE(log.WaitFor("disconnected", 1, 5s)) << "OnDisconnected did not run";
        EXPECT_EQ(raised, "TConnectionError") << what;
        EXPECT_LT(waited, 1s) << "the caller was not woken at once (read time-out 10 s)";
        {
            const std::lock_guard lock(handlerMutex);
            EXPECT_TRUE(handlerGotLock) << "OnDisconnected ran while the caller still waited";
            // The transport's own words, after the place it names ("Verbindung zu ... unterbrochen: ").
            const std::size_t colon = reason.rfind(": ");
            const std::string cause = colon == std::string::npos ? reason : reason.substr(colon + 2);
            EXPECT_FALSE(cause.empty()) << reason;
            EXPECT_NE(what.find(cause), std::string::npos) << what << " | reason: " << reason;
        }
        if (c.closedByServer) {
            EXPECT_NE(what.find("vom Server geschlossen"), std::string::npos) << what;
        }

        // The ended connection refuses the next command at once, and OnDisconnected stays at one.
        const auto start = Clock::now();
        EXPECT_THROW(client.SendCommand("whoami", true, true), TConnectionError);
        EXPECT_LT(Clock::now() - start, 200ms);
        EXPECT_EQ(log.Count("disconnected"), 1u);
        EXPECT_EQ(server.Lines(), (std::vector<std::string>{"clientlist"}));
    }
}

// OnDisconnected runs on the reader thread; what it throws (a std::exception or anything else)
// is dropped, and the background reconnect goes on.
TEST(ConnectionLife, OnDisconnectedRunsOnTheReaderAndWhatItThrowsIsDropped) {
    TLifeWatchdog watchdog(60s);
    struct TThrowCase {
        const char* name;
        std::function<void()> raise;
    };
    const std::vector<TThrowCase> cases = {
        {"std::runtime_error", [] { throw std::runtime_error("the handler failed"); }},
        {"an int", [] { throw 7; }},
    };
    for (const TThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.Stage(std::string("OnDisconnected throwing ") + c.name);
        TLifeLog log;
        sim::ScriptedServer server;
        auto stream = std::make_unique<TWatchedStream>(std::vector<std::uint16_t>{server.Port()});
        TWatchedStream& watched = *stream;
        TWatchedClient client(std::move(stream));
        client.AutoReconnect = true;
        client.OnDisconnected = [&](const std::string&) {
            log.Note("disconnected");
            c.raise();
        };
        server.Expect(Ok());              // the login
        server.Expect(Script().Close());  // whoami, sent without waiting: its answer is the loss
        server.SetDefault(Ok());
        client.Login("serveradmin", "pw");
        client.SendCommand("whoami", false, true);
        ASSERT_TRUE(log.WaitFor("disconnected", 1, 2s));
        const std::thread::id handlerThread = log.ThreadOf("disconnected");
        EXPECT_NE(handlerThread, std::this_thread::get_id());
        EXPECT_TRUE(watched.ReadOn(handlerThread)) << "OnDisconnected ran on a thread that never read the connection";

        std::string refusal;
        EXPECT_TRUE(ConnectedAgainWithin(client, 15s, refusal)) << "still refused: " << refusal;
        EXPECT_EQ(LinesEqualTo(server.Lines(), LoginLine), 2u);
        EXPECT_EQ(log.Count("disconnected"), 1u);
        watchdog.Stage(std::string("destroying the client after OnDisconnected threw ") + c.name);
    }
}

// Reconnect() called from OnDisconnected hands the reconnect to the background and returns at
// once, also with AutoReconnect off: it returns while the replayed login still waits for its
// answer, the background sends that login at once (no back-off), and OnReconnected reaches the
// main thread once the server answered.
TEST(ConnectionLife, ReconnectFromOnDisconnectedIsHandedToTheBackground) {
    TLifeWatchdog watchdog(60s);
    TLifeLog log;
    std::mutex errorMutex;
    std::string reconnectError = "(OnDisconnected did not run)";
    sim::ScriptedServer server;
    TFastClient client("127.0.0.1", server.Port(), false);
    client.OnDisconnected = [&](const std::string&) {
        std::string error;
        try {
            client.Reconnect();
        } catch (const std::exception& e) {
            error = std::string("raised: ") + e.what();
        }
        {
            const std::lock_guard lock(errorMutex);
            reconnectError = error;
        }
        log.Note("disconnected");
    };
    client.OnReconnected = [&] { log.Note("reconnected"); };
    server.Expect(Ok());  // the login; the replayed one waits for an Expect below
    server.Expect(Script().Close());
    client.Login("serveradmin", "pw");
    client.SendCommand("whoami", false, true);  // nobody waits for it: its answer is the loss

    watchdog.Stage("waiting for OnDisconnected, which calls Reconnect()");
    ASSERT_TRUE(log.WaitFor("disconnected", 1, 3s)) << "Reconnect() did not return while the replay waited";
    const auto returnedAt = Clock::now();
    {
        const std::lock_guard lock(errorMutex);
        EXPECT_EQ(reconnectError, "");
    }
    ASSERT_TRUE(server.WaitForLines(3, 3s)) << "the session was not sent again";
    EXPECT_LT(Clock::now() - returnedAt, 900ms) << "the reconnect waited for a back-off";
    EXPECT_EQ(server.Lines().back(), LoginLine);
    EXPECT_EQ(server.ConnectionsAccepted(), 2u);

    server.Expect(Ok());  // answers the replayed login
    server.SetDefault(Ok());
    watchdog.Stage("waiting for OnReconnected");
    EXPECT_TRUE(DeliverUntil([&] { return log.Count("reconnected") > 0; }, 3s));
    EXPECT_EQ(log.ThreadOf("reconnected"), std::this_thread::get_id());
    client.SendCommand("version", true, true);
    client.ReleaseResponseLock();
    EXPECT_EQ(log.Count("disconnected"), 1u);
    EXPECT_EQ(log.Count("reconnected"), 1u);
}

// A background reconnect queues OnReconnected before any notification of the new connection,
// even one the server writes together with the answer to the last replayed line.
TEST(ConnectionLife, OnReconnectedComesBeforeTheNewConnectionsNotifications) {
    TLifeWatchdog watchdog(60s);
    std::vector<std::string> seen;  // main thread only
    sim::ScriptedServer server;
    auto stream = std::make_unique<TWatchedStream>(std::vector<std::uint16_t>{server.Port()});
    // The replayed registration's writer goes on only once the reader has taken in the answer and
    // the notification behind it.
    stream->HoldWrite(2, "servernotifyregister");
    TWatchedClient client(std::move(stream));
    client.AutoReconnect = true;
    client.OnReconnected = [&] { seen.push_back("reconnected"); };
    client.OnNotify = [&](const std::string& name, const std::string&) { seen.push_back(name); };
    server.Expect(Ok());  // the login
    server.Expect(Ok());  // the registration
    server.Expect(Script().Close());
    server.Expect(Ok());  // the replayed login
    server.Expect(Reply(Line(OkLine) + Line("notifyserveredited reasonid=10 invokerid=1 invokername=Admin")));
    server.SetDefault(Ok());
    client.Login("serveradmin", "pw");
    client.ServerNotifyRegister("server");
    EXPECT_THROW(client.SendCommand("whoami", true, true), TQuorinError);

    watchdog.Stage("waiting for OnReconnected and the notification");
    EXPECT_TRUE(DeliverUntil([&] { return seen.size() >= 2; }, 10s));
    EXPECT_EQ(seen, (std::vector<std::string>{"reconnected", "notifyserveredited"}));
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{LoginLine, "servernotifyregister event=server", "whoami",
                                                        LoginLine, "servernotifyregister event=server"}));
}

// Notifications read while a reconnect builds the session wait for it within the same bound as
// the queue: the newest are delivered after OnReconnected, the oldest dropped and counted.
TEST(ConnectionLife, NotificationsHeldDuringAReconnectKeepTheQueuesBound) {
    TLifeWatchdog watchdog(60s);
    std::vector<std::string> seen;  // main thread only
    sim::ScriptedServer server;
    auto stream = std::make_unique<TWatchedStream>(std::vector<std::uint16_t>{server.Port()});
    stream->HoldWrite(2, "servernotifyregister");
    TWatchedClient client(std::move(stream));
    client.AutoReconnect = true;
    client.MaxQueuedNotifications = 2;
    client.OnReconnected = [&] { seen.push_back("reconnected"); };
    client.OnNotify = [&](const std::string&, const std::string& text) { seen.push_back(text); };
    std::string burst = Line(OkLine);
    for (int i = 1; i <= 5; ++i) burst += Line("notifyserveredited reasonid=10 invokerid=" + std::to_string(i));
    server.Expect(Ok());  // the login
    server.Expect(Ok());  // the registration
    server.Expect(Script().Close());
    server.Expect(Ok());  // the replayed login
    server.Expect(Reply(burst));
    server.SetDefault(Ok());
    client.Login("serveradmin", "pw");
    client.ServerNotifyRegister("server");
    EXPECT_THROW(client.SendCommand("whoami", true, true), TQuorinError);

    watchdog.Stage("waiting for OnReconnected and the notifications");
    EXPECT_TRUE(DeliverUntil([&] { return seen.size() >= 3; }, 10s));
    EXPECT_EQ(seen, (std::vector<std::string>{"reconnected", "reasonid=10 invokerid=4", "reasonid=10 invokerid=5"}));
    EXPECT_EQ(client.DroppedNotifications(), 3u);
}

// Quit ends the session on purpose: no reconnect although AutoReconnect is on, OnDisconnected
// once when the server closes, and every later command refused at once, naming the quit.
TEST(ConnectionLife, QuitEndsTheSessionForGood) {
    TLifeWatchdog watchdog(60s);
    TLifeLog log;
    sim::ScriptedServer server;
    TFastClient client("127.0.0.1", server.Port(), false);
    client.AutoReconnect = true;
    client.OnDisconnected = [&](const std::string&) { log.Note("disconnected"); };
    client.OnReconnected = [&] { log.Note("reconnected"); };
    server.Expect(Ok());                                 // the login
    server.Expect(Script().Send(Line(OkLine)).Close());  // quit: its answer and the FIN
    server.SetDefault(Ok());                             // a reconnect would succeed
    client.Login("serveradmin", "pw");
    client.Quit();

    const auto refuseAtOnce = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto start = Clock::now();
        try {
            client.SendCommand("version", true, true);
            ADD_FAILURE() << "sent after Quit()";
        } catch (const TConnectionError& e) {
            EXPECT_NE(std::string(e.what()).find("quit"), std::string::npos) << e.what();
        } catch (const TQuorinError& e) {
            ADD_FAILURE() << "raised another error than TConnectionError: " << e.what();
        }
        EXPECT_LT(Clock::now() - start, 200ms);
    };
    refuseAtOnce("right after Quit()");
    watchdog.Stage("waiting for OnDisconnected after quit");
    ASSERT_TRUE(log.WaitFor("disconnected", 1, 2s)) << "OnDisconnected did not run when the server closed";
    // Nothing may happen now; the back-off's first attempt would come 1 s after the loss, so
    // 1.5 s of deliveries show that none comes.
    watchdog.Stage("watching that no reconnect comes after quit");
    DeliverUntil([] { return false; }, 1500ms);
    EXPECT_EQ(server.ConnectionsAccepted(), 1u) << "reconnected after Quit()";
    EXPECT_EQ(log.Count("reconnected"), 0u);
    EXPECT_EQ(log.Count("disconnected"), 1u);
    refuseAtOnce("after the server closed");
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{LoginLine, "quit"}));
}

// Destruction returns within 200 ms in each state of a reconnect: waiting out the back-off,
// replaying the session while a line waits for its answer, connecting to a port that accepts
// nothing (whose connect alone would last the 10 s of its time-out).
TEST(ConnectionLifeDestruction, ReturnsWithin200msDuringAReconnect) {
    TLifeWatchdog watchdog(60s);
    enum class TState { BackOff, Replay, Connect };
    struct TStateCase {
        const char* name;
        TState state;
    };
    std::vector<TStateCase> cases = {
        {"the back-off", TState::BackOff},
        {"a replay that waits for its answer", TState::Replay},
    };
#ifndef _WIN32  // the accept queue that drops connection requests is Linux's
    cases.push_back({"a connect to a port that accepts nothing", TState::Connect});
#endif
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        watchdog.Stage(std::string("bringing the client into ") + c.name);
        TLifeLog log;
        sim::ScriptedServer server;
        std::uint16_t reconnectPort = server.Port();
#ifndef _WIN32
        std::optional<TUnansweringPort> unanswering;
        if (c.state == TState::Connect) {
            unanswering.emplace();
            ASSERT_EQ(unanswering->Error(), "");
            reconnectPort = unanswering->Port();
        }
#endif
        auto stream = std::make_unique<TWatchedStream>(std::vector<std::uint16_t>{server.Port(), reconnectPort});
        TWatchedStream& watched = *stream;
        // The reader polls at the default pace: destruction must not wait for its poll either.
        auto client = std::make_unique<TWatchedClient>(std::move(stream), TThreadedQuorinTS3::DefaultPollIntervalMs);
        client->AutoReconnect = true;
        client->OnDisconnected = [&](const std::string&) { log.Note("disconnected"); };
        server.Expect(Ok());              // the login
        server.Expect(Script().Close());  // whoami, sent without waiting: its answer is the loss
        server.Expect(Silence());         // the replayed login (when the reconnect reaches the server)
        client->Login("serveradmin", "pw");
        client->SendCommand("whoami", false, true);
        ASSERT_TRUE(log.WaitFor("disconnected", 1, 2s));
        switch (c.state) {
            case TState::BackOff:
                // Into the middle of the back-off's first second; no attempt may have begun.
                std::this_thread::sleep_for(300ms);
                ASSERT_EQ(watched.Connects(), 1u) << "an attempt began before the back-off was over";
                break;
            case TState::Replay:
                ASSERT_TRUE(server.WaitForLines(3, 3s)) << "the replayed login did not arrive";
                break;
            case TState::Connect:
                ASSERT_TRUE(watched.WaitForConnects(2, 3s)) << "no connect began";
                // Into the connect's 10 s, past its first checks; it must still be under way.
                std::this_thread::sleep_for(100ms);
                ASSERT_EQ(watched.ConnectsEnded(), 1u) << "the connect to the port that accepts nothing ended";
                break;
        }
        watchdog.Stage(std::string("destroying the client during ") + c.name);
        const auto start = Clock::now();
        client.reset();
        const auto took = Clock::now() - start;
        EXPECT_LT(took, 200ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
}

}  // namespace connection_life_test
}  // namespace quorin

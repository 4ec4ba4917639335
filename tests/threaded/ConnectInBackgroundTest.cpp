// A threaded client made with TConnectMode::InBackground: it starts before its server, connects
// on its own once the server listens, announces that through OnConnected, and keeps the session
// built there across reconnects; destroyed while still connecting, it ends promptly.
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "../query/ClientFixture.h"
#include "../query/LiveServer.h"
#include "CallCount.h"
#include "VirtualServer.h"
#include "query/transport/TcpStream.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace connect_in_background_test {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;

// Runs the main thread's queue until the condition holds or the limit has passed.
template <class Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!condition() && Clock::now() < until) CheckSynchronize(20);
    return condition();
}

// Runs `step` on a thread and waits for it up to `limit`; a step that hangs ends the test
// program (a hung client cannot be destroyed). Returns how long the step took.
Clock::duration RunBounded(const char* what, const std::function<void()>& step, std::chrono::milliseconds limit) {
    const auto start = Clock::now();
    std::packaged_task<void()> task(step);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    if (done.wait_for(limit) != std::future_status::ready) {
        std::cerr << what << " did not end within " << limit.count() << " ms" << std::endl;
        std::abort();
    }
    thread.join();
    done.get();
    return Clock::now() - start;
}

// A port on 127.0.0.1 that was free a moment ago: a server listened there and is gone.
std::uint16_t PortPickedInAdvance() {
    const sim::VirtualServer probe;
    return probe.Port();
}

// A TCP stream to 127.0.0.1 that tells how many of its connects have failed.
class TCountedStream final : public TByteStream {
public:
    explicit TCountedStream(std::uint16_t port) : stream_(std::make_unique<TTcpStream>("127.0.0.1", port)) {}

    void Connect() override {
        try {
            stream_->Connect();
        } catch (...) {
            failed_.Add();
            throw;
        }
    }
    bool Connected() const override { return stream_->Connected(); }
    std::string_view Read(int timeoutMs) override { return stream_->Read(timeoutMs); }
    void Write(std::string_view bytes) override { stream_->Write(bytes); }
    void Shutdown() override { stream_->Shutdown(); }
    void Close() override { stream_->Close(); }

    // Shared with the test, which waits on it after the client took the stream.
    TCallCount& Failed() { return failed_; }

private:
    std::unique_ptr<TTcpStream> stream_;
    TCallCount failed_;
};

// A stream whose connect never gets through: it waits until Shutdown cancels it (at the latest
// after 10 s), as a connect to an unreachable host does.
class TStalledStream final : public TByteStream {
public:
    void Connect() override {
        std::unique_lock lock(state_->mutex);
        ++state_->connects;
        state_->changed.notify_all();
        state_->changed.wait_for(lock, 10s, [&] { return state_->shutDown; });
        throw TConnectError("stalled connect ended");
    }
    bool Connected() const override { return false; }
    std::string_view Read(int) override { throw TConnectionError("never connected"); }
    void Write(std::string_view) override { throw TConnectionError("never connected"); }
    void Shutdown() override {
        const std::lock_guard lock(state_->mutex);
        state_->shutDown = true;
        state_->changed.notify_all();
    }
    void Close() override {
        const std::lock_guard lock(state_->mutex);
        state_->shutDown = false;
    }

    struct TState {
        std::mutex mutex;
        std::condition_variable changed;
        int connects = 0;
        bool shutDown = false;
        bool WaitForConnect(std::chrono::milliseconds limit) {
            std::unique_lock lock(mutex);
            return changed.wait_for(lock, limit, [&] { return connects > 0; });
        }
    };
    // Outlives the stream, which the client destroys.
    std::shared_ptr<TState> State() const { return state_; }

private:
    std::shared_ptr<TState> state_ = std::make_shared<TState>();
};

TEST(ConnectInBackground, TheConstructorReturnsAtOnceAndCommandsRaiseUntilConnected) {
    auto stream = std::make_unique<TStalledStream>();
    const auto state = stream->State();
    std::optional<TThreadedQuorinTS3> client;
    const auto built = RunBounded(
        "the constructor", [&] { client.emplace(std::move(stream), false, TConnectMode::InBackground); }, 5s);
    EXPECT_LT(built, 200ms) << "the constructor waited for the connect";
    ASSERT_TRUE(state->WaitForConnect(2s)) << "no connect began in the background";

    const auto refusedAt = Clock::now();
    TVersionResponse version;
    try {
        client->Version(version);
        ADD_FAILURE() << "a command went out before the connection was up";
    } catch (const TConnectionError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Die Verbindung zum Server wird noch aufgebaut: der Befehl \"version\" wurde nicht gesendet");
    }
    EXPECT_LT(Clock::now() - refusedAt, 100ms) << "refused at once while connecting";
    RunBounded(
        "the destructor", [&] { client.reset(); }, 5s);
}

TEST(ConnectInBackground, ConnectsOnceTheServerListensAndKeepsTheSessionBuiltInOnConnected) {
    const std::uint16_t port = PortPickedInAdvance();
    auto stream = std::make_unique<TCountedStream>(port);
    TCallCount& failedConnects = stream->Failed();
    TCallCount disconnects;
    int connected = 0, reconnected = 0;  // main thread only
    std::string loginSeen, dialectSeen;
    TThreadedQuorinTS3 client(std::move(stream), false, TConnectMode::InBackground);
    client.AutoReconnect = true;
    client.OnDisconnected = [&](const std::string&) { disconnects.Add(); };
    client.OnReconnected = [&] { ++reconnected; };
    client.OnConnected = [&] {
        ++connected;
        dialectSeen = client.Dialect();
        BuildSession(client);
        TWhoAmIResponse me;
        client.WhoAmI(me);
        loginSeen = me.client_login_name;
    };

    // The first attempt fails (nothing listens yet); the server comes up behind it.
    ASSERT_TRUE(failedConnects.WaitFor(1, 5s)) << "no attempt was made in the background";
    TVersionResponse version;
    EXPECT_THROW(client.Version(version), TConnectionError);
    sim::VirtualServerOptions options = RecordingOptions();
    options.port = port;
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), options);

    ASSERT_TRUE(PumpUntil([&] { return connected > 0; }, 5s)) << "OnConnected was not called";
    EXPECT_EQ(dialectSeen, "ts3") << "OnConnected came before the greeting was read";
    EXPECT_EQ(loginSeen, "serveradmin");
    EXPECT_EQ(server.Connections(), 1u);
    EXPECT_EQ(disconnects.Count(), 0) << "the failed attempt was reported as a lost connection";

    // A dropped connection is built again with the session of OnConnected.
    server.DropConnections();
    ASSERT_TRUE(disconnects.WaitFor(1, 2s));
    ASSERT_TRUE(PumpUntil([&] { return reconnected > 0; }, 5s)) << "no reconnect";
    EXPECT_EQ(LinesOfLastConnection(server), SessionLines());
    TWhoAmIResponse me;
    client.WhoAmI(me);
    EXPECT_EQ(me.client_login_name, "serveradmin");
    EXPECT_EQ(me.client_nickname, "Night Watch");
    CheckSynchronize(50);
    EXPECT_EQ(connected, 1) << "OnConnected runs for the first connection only";
    EXPECT_EQ(reconnected, 1);
}

TEST(ConnectInBackground, OnConnectedWaitsForTheGreeting) {
    sim::ScriptedServer server("127.0.0.1", false);
    int connected = 0;  // main thread only
    std::string dialectSeen;
    TThreadedQuorinTS3 client("127.0.0.1", server.Port(), false, TConnectMode::InBackground);
    client.OnConnected = [&] {
        ++connected;
        dialectSeen = client.Dialect();
    };
    ASSERT_TRUE(server.WaitForConnections(1, 5s));
    // Connected, but not greeted: a bounded look for a call that must not come.
    EXPECT_FALSE(PumpUntil([&] { return connected > 0; }, 300ms)) << "OnConnected came before the greeting";
    server.Push(Line("TS3") + Line("Welcome to the TeamSpeak 3 ServerQuery interface"));
    ASSERT_TRUE(PumpUntil([&] { return connected > 0; }, 5s)) << "OnConnected was not called after the greeting";
    EXPECT_EQ(dialectSeen, "ts3");
    server.Expect(ReplyLines({"version=3.13.7 build=1 platform=Linux", OkLine}));
    TVersionResponse version;
    client.Version(version);
    EXPECT_EQ(version.platform, "Linux");
}

TEST(ConnectInBackground, DestructionWhileConnectingIsPrompt) {
    struct TCase {
        const char* name;
        std::function<void(std::optional<TThreadedQuorinTS3>&)> start;
    };
    const std::vector<TCase> cases = {
        {"during a connect that does not get through",
         [](std::optional<TThreadedQuorinTS3>& client) {
             auto stream = std::make_unique<TStalledStream>();
             const auto state = stream->State();
             client.emplace(std::move(stream), false, TConnectMode::InBackground);
             ASSERT_TRUE(state->WaitForConnect(2s));
         }},
        {"during the back-off after a refused attempt",
         [](std::optional<TThreadedQuorinTS3>& client) {
             auto stream = std::make_unique<TCountedStream>(PortPickedInAdvance());
             TCallCount& failed = stream->Failed();
             client.emplace(std::move(stream), false, TConnectMode::InBackground);
             ASSERT_TRUE(failed.WaitFor(1, 5s));  // the next attempt is 1 s away
         }},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::optional<TThreadedQuorinTS3> client;
        test.start(client);
        const auto took = RunBounded(
            test.name, [&] { client.reset(); }, 5s);
        EXPECT_LT(took, 500ms);
    }
}

}  // namespace connect_in_background_test
}  // namespace quorin

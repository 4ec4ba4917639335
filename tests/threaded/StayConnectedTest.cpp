// The threaded client stays connected: keepalive while idle, reconnect in the background that
// builds the session again, flood control with the reader running.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "../query/ClientFixture.h"
#include "../query/LiveServer.h"
#include "CallCount.h"
#include "FastClient.h"
#include "query/transport/TcpStream.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;

// Runs the main thread's queue until the condition holds or the limit has passed.
template <class Condition>
bool RunDeliveriesUntil(Condition condition, std::chrono::milliseconds limit) {
    // The condition runs on the same thread as the handlers that CheckSynchronize calls, so tests
    // may read plain variables in it without a lock. Each round gives the queue up to 20 ms.
    const auto until = Clock::now() + limit;
    while (!condition() && Clock::now() < until) CheckSynchronize(20);
    // Asked once more, because the last delivery may have fulfilled the condition just as the
    // limit passed.
    return condition();
}

// Only whole lines match, so a command with further parameters is not counted.
std::size_t Count(const std::vector<sim::VirtualServer::ReceivedLine>& lines, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.line == text; }));
}

class StayConnected : public ::testing::Test {
protected:
    void SetUp() override {
        client.OnDisconnected = [this](const std::string& reason) {
            {
                const std::lock_guard lock(reasonMutex);
                lastReason = reason;
            }
            // Counted after the reason is stored, so a test that has waited for the count finds
            // the reason already set.
            disconnects.Add();
        };
        // Runs from the main thread's queue: the counter stays 0 until a test calls
        // CheckSynchronize, however long ago the connection came back.
        client.OnReconnected = [this] { ++reconnects; };
    }

    // Declared before the client, whose handlers use them until it is destroyed.
    TCallCount disconnects;
    std::mutex reasonMutex;
    std::string lastReason;
    int reconnects = 0;  // main thread only
    // The client takes its port from the server, so the server has to be declared first; it is
    // then also destroyed after the client.
    sim::VirtualServer server{sim::DemoPopulation(LivePassword), RecordingOptions()};
    TFastClient client{"127.0.0.1", server.Port(), false};
};

TEST_F(StayConnected, AKeepaliveHoldsAnIdleSessionOpen) {
    sim::VirtualServerOptions shortIdle = RecordingOptions();
    shortIdle.idleTimeout = 300ms;
    sim::VirtualServer strict(sim::DemoPopulation(LivePassword), shortIdle);
    TCallCount dropped;
    TFastClient idle("127.0.0.1", strict.Port(), false);
    idle.OnDisconnected = [&](const std::string&) { dropped.Add(); };
    // Three keepalives fit into one idle period of 300 ms, so one that goes out late does not cost
    // the session.
    idle.KeepAliveInterval = 100;
    idle.Login("serveradmin", LivePassword);
    EXPECT_FALSE(dropped.WaitFor(1, 1500ms)) << "dropped after five idle periods";
    TVersionResponse version;
    idle.Version(version);
    EXPECT_EQ(version.platform, "Linux");
    // Still the first connection: the session was held open, not replaced by a new one.
    EXPECT_EQ(strict.Connections(), 1u);
    // The test calls no WhoAmI itself, so these lines are keepalives. About 15 fit into the 1500
    // ms; 5 leave room for a slow machine.
    EXPECT_GE(Count(strict.ReceivedLines(), "whoami"), 5u);

    idle.KeepAliveInterval = 0;
    EXPECT_TRUE(dropped.WaitFor(1, 2s)) << "without keepalive the server closes the idle session";
}

// A reader that polls every millisecond, so that a keepalive of a 1 ms interval goes out in every
// pause between commands that is longer than that.
class TEagerClient : public TThreadedQuorinTS3 {
public:
    explicit TEagerClient(std::uint16_t port)
        : TThreadedQuorinTS3(std::make_unique<TTcpStream>("127.0.0.1", port), false, 1) {}
};

TEST_F(StayConnected, AKeepaliveNeverAnswersACallersCommand) {
    TEagerClient client(server.Port());
    client.KeepAliveInterval = 1;
    client.Login("serveradmin", LivePassword);
    TVersionResponse version;
    TWhoAmIResponse whoami;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        // Pauses of 0 to 2 ms let keepalives go out between commands and collide with them.
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(700 * (i % 4)));
        // The two commands have different replies, so a reply handed to the wrong caller leaves
        // the checked field without its expected value. Each result is cleared first, or the value
        // from two rounds earlier would hide that.
        if (i % 2 == 0) {
            version = {};
            ASSERT_NO_THROW(client.Version(version));
            ASSERT_EQ(version.platform, "Linux");
        } else {
            whoami = {};
            ASSERT_NO_THROW(client.WhoAmI(whoami));
            ASSERT_EQ(whoami.client_login_name, "serveradmin");
        }
    }
    client.KeepAliveInterval = 0;
    // The 200 odd rounds sent a whoami of their own; what is left above them are keepalives.
    const std::size_t keepalives = Count(server.ReceivedLines(), "whoami") - 200;
    EXPECT_GE(keepalives, 20u) << "too few keepalives went out to collide with commands";
    std::cout << keepalives << " keepalives among 400 commands" << std::endl;
}

TEST_F(StayConnected, ABrokenConnectionIsBuiltAgainWithItsSession) {
    client.AutoReconnect = true;
    std::vector<std::string> notifications;
    client.OnNotify = [&](const std::string& name, const std::string&) { notifications.push_back(name); };
    BuildSession(client);

    server.DropConnections();
    // The disconnect is counted without running the main thread's queue, so the command below
    // meets the client while it waits for its first attempt.
    ASSERT_TRUE(disconnects.WaitFor(1, 2s));
    const auto refusedAt = Clock::now();
    TVersionResponse version;
    EXPECT_THROW(client.Version(version), TConnectionError);
    EXPECT_LT(Clock::now() - refusedAt, 100ms) << "refused at once while disconnected";

    ASSERT_TRUE(RunDeliveriesUntil([&] { return reconnects > 0; }, 5s));
    EXPECT_EQ(LinesOfLastConnection(server), SessionLines());
    // A move that no command of this client caused: its notification arrives only if the new
    // connection is registered for it again.
    server.MoveOnItsOwn(3, 12);
    EXPECT_TRUE(RunDeliveriesUntil([&] { return !notifications.empty(); }, 2s)) << "no notification after reconnect";
    EXPECT_EQ(notifications, (std::vector<std::string>{"notifyclientmoved"}));
    TWhoAmIResponse whoami;
    client.WhoAmI(whoami);
    EXPECT_EQ(whoami.client_nickname, "Night Watch");
    // Gives a second, unwanted reconnect report the chance to be delivered before the count is
    // checked.
    CheckSynchronize(50);
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(disconnects.Count(), 1);
    const std::lock_guard lock(reasonMutex);
    EXPECT_NE(lastReason.find("vom Server geschlossen"), std::string::npos) << lastReason;
}

// A server that goes away and comes back with its state, as after a restart: commands are refused
// while it is away, and once it listens again the session is built again and what was made
// before is still there.
TEST_F(StayConnected, AServerThatGoesAwayAndComesBackIsReconnectedToItsState) {
    client.AutoReconnect = true;
    BuildSession(client);
    const std::int64_t cid = client.ChannelCreate("Before the restart");

    server.StopListening();
    ASSERT_TRUE(disconnects.WaitFor(1, 2s));
    EXPECT_THROW(client.Version(), TConnectionError);
    ASSERT_TRUE(server.StartListening());
    ASSERT_TRUE(RunDeliveriesUntil([&] { return reconnects > 0; }, 5s));
    EXPECT_EQ(LinesOfLastConnection(server), SessionLines());
    EXPECT_EQ(client.WhoAmI().client_nickname, "Night Watch");
    EXPECT_EQ(client.ChannelInfo(cid).channel_name, "Before the restart");
    EXPECT_EQ(server.Connections(), 2u);
}

TEST_F(StayConnected, ABanIsWaitedOutBeforeTheNextAttempt) {
    client.AutoReconnect = true;
    client.Login("serveradmin", LivePassword);
    // The ban is set before the drop, so that the first attempt already runs into it.
    server.Ban("127.0.0.1", 4s);
    server.DropConnections();
    // The attempt after 1 s is told "retry in 3 seconds"; the next one comes after those, not
    // after the 2 s of the back-off, and succeeds.
    ASSERT_TRUE(RunDeliveriesUntil([&] { return reconnects > 0; }, 8s));
    // The original connection, the refused attempt after 1 s and the successful one. With the
    // back-off alone, an attempt at 1 + 2 = 3 s would still fall into the 4 s ban and make a
    // fourth.
    EXPECT_EQ(server.Connections(), 3u);
    EXPECT_EQ(server.Bans(), 1u);
}

TEST_F(StayConnected, DestructionDuringTheBackOffReturnsAtOnce) {
    TCallCount dropped;
    auto doomed = std::make_unique<TFastClient>("127.0.0.1", server.Port(), false);
    doomed->OnDisconnected = [&](const std::string&) { dropped.Add(); };
    doomed->AutoReconnect = true;
    // The fixture's client holds the other connection. Dropping before the server has taken the
    // second one would leave it open, and no disconnect would be reported.
    ASSERT_TRUE(server.WaitForOpenConnections(2, 2s)) << "the server has not taken the connection yet";
    server.DropConnections();
    ASSERT_TRUE(dropped.WaitFor(1, 2s));
    const auto start = Clock::now();
    doomed.reset();
    EXPECT_LT(Clock::now() - start, 700ms) << "waited for the back-off of 1 s";
}

TEST(StayConnectedScripted, ACommandOnTheWireWhenTheConnectionBrokeIsNotSentAgain) {
    sim::ScriptedServer server;
    TFastClient client("127.0.0.1", server.Port(), false);
    client.AutoReconnect = true;
    std::atomic<int> reconnects = 0;
    client.OnReconnected = [&] { ++reconnects; };
    // The server closes instead of answering, so the client cannot know whether the command was
    // carried out; repeating it could act twice.
    server.Expect(Script().Close());
    EXPECT_THROW(client.SendCommand("clientkick clid=5 reasonid=5", true, true), TQuorinError);
    ASSERT_TRUE(RunDeliveriesUntil([&] { return reconnects > 0; }, 5s));
    ASSERT_TRUE(server.WaitForConnections(2, 1s));
    server.Expect(Ok());
    client.SendCommand("version", true, true);
    // The full list, in order: a repeated clientkick on the second connection would show up
    // between the two.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"clientkick clid=5 reasonid=5", "version"}));
}

TEST(StayConnectedFlood, ABurstFromTheThreadedClientSucceedsWithOneRefusal) {
    sim::VirtualServerOptions limited = RecordingOptions();
    limited.flood = {10, 1s, 2s};
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), limited);
    TFastClient client("127.0.0.1", server.Port(), false);
    client.FloodControl.periodMs = 1000;
    TVersionResponse version;
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_THROW(client.Version(version));
    }
    // No call threw, yet the server refused once: the client dealt with the refusal itself and
    // kept the rest of the burst within the limit.
    EXPECT_EQ(server.FloodRefusals(), 1u);
    EXPECT_EQ(server.Bans(), 0u);
}

}  // namespace
}  // namespace quorin

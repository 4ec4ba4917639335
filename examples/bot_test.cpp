// A small bot and its tests, written as a user of the installed package writes them: GoogleTest
// against the query server simulator started in the test process (quorin::simulator), on
// loopback, with the demo population. No TeamSpeak server is needed.
//
//   cmake -S examples -B build-examples -DCMAKE_PREFIX_PATH=<install dir> && cmake --build build-examples
//   build-examples/bot_test

#include <gtest/gtest.h>
#include <quorin/Events.h>
#include <quorin/QuorinTS3A.h>
#include <quorin/QuorinTS3P.h>
#include <quorin/sim/VirtualServer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The bot: moves every voice client idle for longer than idleMs into the channel afkCid, and
// returns the clids it moved.
std::vector<std::int64_t> MoveIdleClients(quorin::TQuorinTS3& client, std::int64_t idleMs, std::int64_t afkCid) {
    std::vector<std::int64_t> moved;
    const auto clients = client.ClientList({.times = true});
    for (const auto& c : clients.Rows()) {
        if (c.client_type != 0 || c.cid == afkCid || c.client_idle_time < idleMs) continue;
        client.ClientMove(c.clid, afkCid, "");
        moved.push_back(c.clid);
    }
    return moved;
}

// The other half of the bot: greets each client that comes onto the server with a private
// message.
void GreetNewcomers(quorin::TThreadedQuorinTS3& bot, int& greetings) {
    const std::int64_t ownClid = bot.WhoAmI().client_id;
    bot.ServerNotifyRegister("server");
    bot.OnClientEnterView = [&bot, &greetings, ownClid](const quorin::TClientEnterViewEvent& e) {
        if (e.clid == ownClid) return;
        bot.SendTextMessage(quorin::TTextMessageTarget::Client, e.clid, "Welcome, " + e.client_nickname + "!");
        ++greetings;
    };
}

constexpr const char* kPassword = "secret";

TEST(BotTest, MovesTheIdleClientsIntoTheAfkChannelOnce) {
    quorin::sim::VirtualServer server(quorin::sim::DemoPopulation(kPassword));
    quorin::TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.Login("serveradmin", kPassword);
    client.Use(1);

    // In the demo population Pipe|Dream (clid 8, 125 s) and Tom (clid 10, 157 s) are idle longer
    // than two minutes.
    EXPECT_EQ(MoveIdleClients(client, 120'000, 14), (std::vector<std::int64_t>{8, 10}));
    ASSERT_TRUE(server.WaitForMoves(2, std::chrono::seconds(2)));
    EXPECT_EQ(server.ChannelOf(8), 14);
    EXPECT_EQ(server.ChannelOf(10), 14);
    for (const auto& move : server.Moves()) EXPECT_EQ(move.toCid, 14) << move.nickname;
    EXPECT_EQ(server.ChannelOf(3), 1);  // Jürgen, idle for 47 s, stays

    // Those already in the AFK channel are left alone.
    EXPECT_TRUE(MoveIdleClients(client, 120'000, 14).empty());
    EXPECT_EQ(server.Moves().size(), 2u);
    client.Quit();
}

TEST(BotTest, GreetsAClientThatEntersWithAPrivateMessage) {
    quorin::sim::VirtualServerOptions options;
    options.recordLines = true;  // ReceivedLines(): what the bot sent
    quorin::sim::VirtualServer server(quorin::sim::DemoPopulation(kPassword), options);
    quorin::TThreadedQuorinTS3 bot("127.0.0.1", server.Port(), false);
    bot.Login("serveradmin", kPassword);
    bot.Use(1);
    int greetings = 0;
    GreetNewcomers(bot, greetings);

    const auto joined = server.Join("Red Panda");
    ASSERT_EQ(joined.error, 0);
    // Handlers run on the thread that calls CheckSynchronize: this one, for at most 5 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (greetings == 0 && std::chrono::steady_clock::now() < deadline) quorin::CheckSynchronize(100);
    ASSERT_EQ(greetings, 1);

    const std::string expected =
        "sendtextmessage targetmode=1 target=" + std::to_string(joined.clid) + " msg=Welcome,\\sRed\\sPanda!";
    const auto lines = server.ReceivedLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.line == expected; }))
        << "the server received no " << expected;
    bot.Quit();
}

}  // namespace

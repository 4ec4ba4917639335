#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "ScriptedServer.h"
#include "TestClient.h"

using namespace std::chrono_literals;
using quorin::sim::HasIpv6Loopback;
using quorin::sim::Line;
using quorin::sim::Reply;
using quorin::sim::Script;
using quorin::sim::ScriptedServer;

namespace {

const std::string kGreetingBytes =
    "TS3\n\rWelcome to the TeamSpeak 3 ServerQuery interface, type \"help\" for a list of commands and "
    "\"help <command>\" for information on a specific command.\n\r";

TEST(ScriptedServer, SendsTheGreetingOnIPv4AndIPv6) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        if (std::string(address) == "::1" && !HasIpv6Loopback()) {
            std::cout << "skipped ::1: this machine has no IPv6 loopback address\n";
            continue;
        }
        ScriptedServer server(address);
        TestClient client(server.Port(), address);
        EXPECT_EQ(client.ReadExactly(kGreetingBytes.size()), kGreetingBytes);
        // Nothing else comes before the answer to the first line.
        server.Expect(Reply(Line("error id=0 msg=ok")));
        client.Send("whoami\n\r");
        EXPECT_EQ(client.ReadUntil("\n\r"), "error id=0 msg=ok\n\r");
    }
}

TEST(ScriptedServer, RecordsLinesWhateverTheLineEndAndHowTheBytesArrive) {
    ScriptedServer server("127.0.0.1", false);
    TestClient client(server.Port());
    // The CR of a "\n\r" end arriving in the next write still belongs to the previous line.
    const std::vector<std::string> writes = {"login a b\n\r", "\n\r",    "use sid=1\n", "\rx\r\n",
                                             "mid\rdle\n\r",  "clientl", "ist -uid\n\r"};
    std::string all;
    for (const std::string& bytes : writes) {
        client.Send(bytes);
        all += bytes;
        // Taken in before the next write goes out, so that each write is a read of its own.
        ASSERT_TRUE(server.WaitForBytes(all.size(), 5s)) << "the server did not receive " << bytes;
    }
    ASSERT_TRUE(server.WaitForLines(6, 5s));
    EXPECT_EQ(server.Lines(),
              (std::vector<std::string>{"login a b", "", "use sid=1", "x", "mid\rdle", "clientlist -uid"}));
    EXPECT_EQ(server.RawBytes(), all);
}

TEST(ScriptedServer, TrickledAnswerKeepsOrderWhileLinesAndPushesArriveMeanwhile) {
    ScriptedServer server("127.0.0.1", false);
    const std::string first = "version=3.13.7 build=1655727713 platform=Linux\n\rerror id=0 msg=ok\n\r";
    server.Expect(Script().Trickle(first, 7, 15ms));
    server.Expect(Reply(Line("error id=0 msg=ok")));
    TestClient client(server.Port());

    auto start = std::chrono::steady_clock::now();
    client.Send("version\n\r");
    ASSERT_TRUE(server.WaitForLines(1, 5s));
    client.Send("whoami\n\r");  // arrives while the first answer is still trickling
    ASSERT_TRUE(server.WaitForLines(2, 5s));
    std::string received = client.ReadUntil("error id=0 msg=ok\n\rerror id=0 msg=ok\n\r");
    auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(received, first + "error id=0 msg=ok\n\r");
    EXPECT_GE(elapsed, 9 * 15ms);  // 10 pieces, 9 gaps
    EXPECT_GE(client.Reads(), 5);
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"version", "whoami"}));

    // A push during a pause lands between a data line and its error line.
    server.Expect(Script().Send(Line("clid=1 cid=1")).Pause(300ms).Send(Line("error id=0 msg=ok")));
    client.Send("clientlist\n\r");
    EXPECT_EQ(client.ReadUntil("clid=1 cid=1\n\r"), "clid=1 cid=1\n\r");
    server.Push(Line("notifyclientmoved ctid=5 reasonid=1 clid=7"));
    EXPECT_EQ(client.ReadUntil("msg=ok\n\r"), "notifyclientmoved ctid=5 reasonid=1 clid=7\n\rerror id=0 msg=ok\n\r");
}

TEST(ScriptedServer, SilentLineWaitsForALaterExpectation) {
    ScriptedServer server("127.0.0.1", false);
    TestClient client(server.Port());
    client.Send("whoami\n\r");
    ASSERT_TRUE(server.WaitForLines(1, 5s));
    // Pushed bytes go out at once and find nothing written before them; the answer comes only
    // with the expectation.
    server.Push(Line("notifyserveredited"));
    EXPECT_EQ(client.ReadUntil("\n\r"), "notifyserveredited\n\r");
    server.Expect(Reply(Line("error id=0 msg=ok")));
    EXPECT_EQ(client.ReadUntil("\n\r"), "error id=0 msg=ok\n\r");

    server.SetDefault(Reply(Line("error id=256 msg=command\\snot\\sfound")));
    client.Send("a\n\rb\n\r");
    EXPECT_EQ(client.ReadUntil("found\n\rerror id=256 msg=command\\snot\\sfound\n\r"),
              "error id=256 msg=command\\snot\\sfound\n\rerror id=256 msg=command\\snot\\sfound\n\r");
}

TEST(ScriptedServer, CloseAndResetEndTheConnectionMidReplyThenTheNextOneIsServed) {
    struct Case {
        const char* name;
        Script script;
        TestClient::End expectedEnd;
    };
    const std::vector<Case> cases = {
        {"close", Script().Send("clid=1 cid").Close(), TestClient::End::kClosed},
        {"reset", Script().Send("clid=1 cid").Pause(50ms).Reset(), TestClient::End::kReset},
    };
    ScriptedServer server;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        server.Expect(cases[i].script);
        TestClient client(server.Port());
        ASSERT_EQ(client.ReadExactly(kGreetingBytes.size()), kGreetingBytes);
        // Extra unread input must not turn a graceful close into a reset.
        client.Send("clientlist\n\rwhoami\n\r");
        std::string received;
        EXPECT_EQ(client.ReadToEnd(received), cases[i].expectedEnd);
        EXPECT_EQ(received, "clid=1 cid");
        EXPECT_TRUE(server.WaitForDisconnects(i + 1, 5s));
    }
    EXPECT_EQ(server.ConnectionsAccepted(), 2u);
}

}  // namespace

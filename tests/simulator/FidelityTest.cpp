#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Population.h"
#include "QueryText.h"
#include "TestClient.h"
#include "Ts3simProcess.h"
#include "VirtualServer.h"

using namespace std::chrono_literals;

namespace quorin {
namespace fidelity_test {

using sim::Dialect;
using sim::VirtualServer;
using sim::VirtualServerOptions;

// A query session logged in as serveradmin on server 1, registered for `events`.
std::unique_ptr<TestClient> Watcher(std::uint16_t port, const std::vector<std::string>& events,
                                    const std::string& password = "demo-pass") {
    auto client = std::make_unique<TestClient>(port);
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login serveradmin " + password), kOk);
    EXPECT_EQ(client->Query("use sid=1"), kOk);
    for (const std::string& event : events) EXPECT_EQ(client->Query("servernotifyregister " + event), kOk) << event;
    return client;
}

std::uint16_t PortAfter(const std::string& line, const std::string& prefix) {
    if (line.rfind(prefix, 0) != 0) return 0;
    return static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

// The 524 hint comes in either form real servers were seen to give, with the time until the
// window admits a command again.
TEST(Fidelity, FloodHintInSecondsOrMilliseconds) {
    struct Case {
        sim::FloodLimit::Hint hint;
        std::string pattern;
        long long low;
        long long high;
    } cases[] = {
        {sim::FloodLimit::Hint::kSeconds, R"(please\\swait\\s(\d+)\\sseconds)", 1, 3},
        {sim::FloodLimit::Hint::kMilliseconds, R"(retry\\sin\\s(\d+)ms)", 1, 3000},
    };
    for (const Case& test : cases) {
        VirtualServerOptions options;
        options.flood = {2, 3s, 0ms, test.hint};
        VirtualServer server(sim::DemoPopulation(), options);
        TestClient client(server.Port());
        client.ReadGreeting();
        client.Send("version\n\rversion\n\rversion\n\r");
        EXPECT_TRUE(client.ReadReply().ends_with(kOk));
        EXPECT_TRUE(client.ReadReply().ends_with(kOk));
        std::string refused = client.ReadReply();
        std::smatch match;
        const std::regex line("error id=524 msg=client\\\\sis\\\\sflooding extra_msg=" + test.pattern + "\n\r");
        ASSERT_TRUE(std::regex_match(refused, match, line)) << refused;
        const long long wait = std::stoll(match[1]);
        EXPECT_GE(wait, test.low) << refused;
        EXPECT_LE(wait, test.high) << refused;
    }
}

// Blank lines keep a session open by default; with blankLinesKeepAlive off only commands do, and
// a session that sends nothing but blank lines is closed at the idle limit.
TEST(Fidelity, BlankLinesResetTheIdleTimerUnlessOnlyCommandsCount) {
    for (bool blankLinesKeepAlive : {true, false}) {
        SCOPED_TRACE(blankLinesKeepAlive);
        VirtualServerOptions options;
        options.idleTimeout = 400ms;
        options.blankLinesKeepAlive = blankLinesKeepAlive;
        VirtualServer server(sim::DemoPopulation(), options);
        TestClient client(server.Port());
        client.ReadGreeting();
        // Ten blank lines 100 ms apart: a second in all, two and a half idle limits.
        TestClient::End end = TestClient::End::kOpen;
        std::string received;
        for (int i = 0; i < 10 && end == TestClient::End::kOpen; ++i) {
            client.Send("\n\r");
            end = client.ReadToEnd(received, 100ms);
        }
        EXPECT_EQ(received, "");
        if (blankLinesKeepAlive) {
            EXPECT_EQ(end, TestClient::End::kOpen);
            EXPECT_TRUE(client.Query("version").ends_with(kOk));
        } else {
            if (end == TestClient::End::kOpen) end = client.ReadToEnd(received, 2s);
            EXPECT_NE(end, TestClient::End::kOpen) << "blank lines kept the session open";
        }
    }
}

// At most maxConnectionsPerIp query connections from one address: one more is closed before the
// greeting, and once one ends a new one is served again.
TEST(Fidelity, LimitsConnectionsPerAddress) {
    VirtualServerOptions options;
    options.maxConnectionsPerIp = 5;
    VirtualServer server(sim::DemoPopulation(), options);
    std::vector<std::unique_ptr<TestClient>> served;
    for (int i = 0; i < 5; ++i) {
        served.push_back(std::make_unique<TestClient>(server.Port()));
        EXPECT_EQ(served.back()->ReadGreeting(), sim::kGreeting) << i;
    }
    TestClient over(server.Port());
    std::string received;
    EXPECT_NE(over.ReadToEnd(received, 2s), TestClient::End::kOpen);
    EXPECT_EQ(received, "");
    EXPECT_EQ(server.RefusedConnections(), 1u);
    served.pop_back();
    ASSERT_TRUE(server.WaitForOpenConnections(4, 2s));
    TestClient next(server.Port());
    EXPECT_EQ(next.ReadGreeting(), sim::kGreeting);
}

// A TS6 server: a 6.x version, 44-character unique ids and client_is_streaming in enter views,
// no left view for a session closed without quit (one for quit), and notifybanupdate for a
// flood ban to the sessions registered for event=bans. TS3 keeps its own forms.
TEST(Fidelity, Ts6DialectBeyondTheGreeting) {
    VirtualServerOptions options;
    options.dialect = Dialect::kTs6;
    options.flood = {5, 60s, 7s};
    VirtualServer server(sim::DemoPopulation(), options);
    auto watcher = Watcher(server.Port(), {"event=server", "event=bans"});

    auto joined = server.Join("Nova", 12);
    ASSERT_EQ(joined.error, 0);
    std::string enter = watcher->ReadUntil("\n\r");
    std::smatch uid;
    ASSERT_TRUE(std::regex_search(enter, uid, std::regex(" client_unique_identifier=([^ ]*) "))) << enter;
    EXPECT_EQ(sim::UnescapeValue(uid[1].str()).size(), 44u) << enter;
    EXPECT_NE(enter.find(" client_is_recording=0 client_is_streaming=0 "), std::string::npos) << enter;
    EXPECT_EQ(server.Snapshot().servers[0].clients[0].uniqueIdentifier.size(), 44u)
        << "the population's voice clients kept TS3 ids";

    {
        TestClient closed(server.Port());
        closed.ReadGreeting();
        closed.Send("use sid=1\n\r");
        closed.ReadReply();
        // Its enter view went out before the reply: the watcher reads it now.
        EXPECT_EQ(watcher->ReadUntil("\n\r").rfind("notifycliententerview ", 0), 0u);
    }
    ASSERT_TRUE(server.WaitForOpenConnections(1, 2s));
    TestClient quitting(server.Port());
    quitting.ReadGreeting();
    EXPECT_EQ(quitting.Query("use sid=1"), kOk);
    EXPECT_EQ(watcher->ReadUntil("\n\r").rfind("notifycliententerview ", 0), 0u);
    EXPECT_EQ(quitting.Query("quit"), kOk);
    EXPECT_EQ(watcher->ReadUntil("\n\r").rfind("notifyclientleftview ", 0), 0u) << "quit leaves a left view";

    // The flooder: five commands run, the sixth is refused, the seventh bans.
    TestClient flooder(server.Port());
    flooder.ReadGreeting();
    flooder.Send("version\n\rversion\n\rversion\n\rversion\n\rversion\n\rversion\n\rversion\n\r");
    std::string all;
    EXPECT_EQ(flooder.ReadToEnd(all), TestClient::End::kClosed);
    EXPECT_NE(all.find("error id=3329 "), std::string::npos) << all;
    std::string ban = watcher->ReadUntil("\n\r");
    EXPECT_EQ(ban.rfind("notifybanupdate op=add banid=1 ip=127.0.0.1 ", 0), 0u) << ban;
    EXPECT_NE(ban.find(" duration=7 "), std::string::npos) << ban;
    EXPECT_EQ(watcher->Query("version"),
              "version=6.0.0-beta13.1 build=1721897200 platform=Linux\n\r" + std::string(kOk))
        << "nothing else came before";

    VirtualServer ts3;
    auto old = Watcher(ts3.Port(), {"event=server"});
    ASSERT_EQ(ts3.Join("Nova", 12).error, 0);
    std::string ts3Enter = old->ReadUntil("\n\r");
    ASSERT_TRUE(std::regex_search(ts3Enter, uid, std::regex(" client_unique_identifier=([^ ]*) "))) << ts3Enter;
    EXPECT_EQ(sim::UnescapeValue(uid[1].str()).size(), 28u);
    EXPECT_EQ(ts3Enter.find("client_is_streaming"), std::string::npos);
    EXPECT_EQ(old->Query("version"), "version=3.13.7 build=1655727713 platform=Linux\n\r" + std::string(kOk));
}

// ts3sim --control-port: voice clients join, write, move and leave as the query sessions see
// them; refusals carry the query's error ids; drop closes every query connection; stop and
// start take the raw port away and bring it back on the same number with the state kept.
TEST(Fidelity, ControlPortSteersTs3sim) {
    Ts3sim process({"--control-port", "0", "--password", "pw", "--flood", "1000/1"});
    const std::uint16_t port = PortAfter(process.ReadLine(), "ts3sim listening on 127.0.0.1:");
    const std::uint16_t controlPort = PortAfter(process.ReadLine(), "ts3sim control listening on 127.0.0.1:");
    ASSERT_NE(port, 0);
    ASSERT_NE(controlPort, 0);
    auto watcher = Watcher(port, {"event=server", "event=textserver"}, "pw");
    TestClient control(controlPort);
    auto command = [&control](const std::string& line) {
        control.Send(line + "\n");
        std::string answer = control.ReadUntil("\n");
        return answer.empty() ? answer : answer.substr(0, answer.size() - 1);
    };

    const std::string joined = command("join Red\\sPanda 12");
    ASSERT_EQ(joined.rfind("ok clid=", 0), 0u) << joined;
    const std::string clid = joined.substr(8);
    std::string enter = watcher->ReadUntil("\n\r");
    EXPECT_EQ(enter.rfind("notifycliententerview cfid=0 ctid=12 reasonid=0 clid=" + clid + " ", 0), 0u) << enter;
    EXPECT_NE(enter.find(" client_nickname=Red\\sPanda "), std::string::npos) << enter;

    EXPECT_EQ(command("say " + clid + " 3 hello there"), "ok");
    std::string text = watcher->ReadUntil("\n\r");
    EXPECT_EQ(text.rfind("notifytextmessage targetmode=3 msg=hello\\sthere invokerid=" + clid +
                             " invokername=Red\\sPanda invokeruid=",
                         0),
              0u)
        << text;
    EXPECT_EQ(command("move " + clid + " 1"), "ok");
    EXPECT_EQ(watcher->ReadUntil("\n\r"), "notifyclientmoved ctid=1 reasonid=0 clid=" + clid + "\n\r");
    EXPECT_EQ(process.ReadLine(), "moved clid=" + clid + " \"Red Panda\" from cid=12 to cid=1");
    EXPECT_EQ(command("leave " + clid), "ok");
    EXPECT_EQ(watcher->ReadUntil("\n\r"),
              "notifyclientleftview cfid=1 ctid=0 reasonid=8 reasonmsg=leaving clid=" + clid + "\n\r");

    const std::pair<std::string, std::string> refusals[] = {
        {"leave 999", "error id=512"},
        {"join Ghost 4242", "error id=768"},
        {"join Jürgen", "error id=513"},
        {"say 3 7 hi", "error id=1538"},
        {"move 1", "error usage: move CLID CID"},
        {"say 3 1 hi", "error usage: say CLID TARGETMODE [TARGET] TEXT"},
        {"dance", "error unknown command (join, leave, move, say, drop, stop, start)"},
    };
    for (const auto& [line, answer] : refusals) EXPECT_EQ(command(line), answer) << line;

    ASSERT_EQ(command("join Keeper 14").rfind("ok clid=", 0), 0u);
    watcher->ReadUntil("\n\r");
    EXPECT_EQ(command("drop"), "ok");
    std::string rest;
    EXPECT_NE(watcher->ReadToEnd(rest, 2s), TestClient::End::kOpen);
    EXPECT_EQ(rest, "");

    EXPECT_EQ(command("stop"), "ok");
    EXPECT_THROW(TestClient refused(port), std::runtime_error) << "the port still takes connections";
    EXPECT_EQ(command("start"), "ok");
    auto back = Watcher(port, {}, "pw");
    EXPECT_NE(back->Query("clientlist").find("client_nickname=Keeper "), std::string::npos)
        << "the state survives a stop";
}

}  // namespace fidelity_test
}  // namespace quorin

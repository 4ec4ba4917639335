// What a client remembers of its session, how Reconnect builds it again, and the keepalive of
// the base client.
#include <gtest/gtest.h>

#include "LiveServer.h"
#include "query/QuorinTS3A.h"
#include "query/SessionMemory.h"

namespace quorin {
namespace {

using namespace std::chrono_literals;
using namespace quorin::testing;

// The replay is a summary, not a log. In the second case seven lines go in and four come out: the
// later use displaces the earlier one, clientupdate is cut down to its nickname, still escaped,
// and the two registrations for channel 0 count as one although their keys stand in a different
// order.
TEST(SessionMemory, RemembersWhatBuildsTheSessionAndReplaysItInOrder) {
    const struct {
        const char* name;
        std::vector<std::string> noted;
        bool selectiveUnregister;
        std::vector<std::string> replay;
    } cases[] = {
        {"order is login, use, nickname, registrations, whatever the order sent",
         {"servernotifyregister event=textserver", "clientupdate client_nickname=Bot", "use sid=1",
          "login serveradmin pw"},
         false,
         {"login serveradmin pw", "use sid=1", "clientupdate client_nickname=Bot",
          "servernotifyregister event=textserver"}},
        {"the latest of each wins; a registration counts once; other keys are not the session",
         {"use sid=1", "use port=9988 -virtual", "clientupdate client_nickname=A\\sB client_away=1",
          "clientupdate client_away_message=x", "servernotifyregister event=channel id=0",
          "servernotifyregister id=0 event=channel", "servernotifyregister event=channel id=7"},
         false,
         {"use port=9988 -virtual", "clientupdate client_nickname=A\\sB", "servernotifyregister event=channel id=0",
          "servernotifyregister event=channel id=7"}},
        {"unregister drops every registration on TeamSpeak 3",
         {"servernotifyregister event=server", "servernotifyregister event=textprivate",
          "servernotifyunregister event=server"},
         false,
         {}},
        {"unregister of one event drops only that one on TeamSpeak 6",
         {"servernotifyregister event=server", "servernotifyregister event=textprivate",
          "servernotifyunregister event=server"},
         true,
         {"servernotifyregister event=textprivate"}},
        {"logout ends the session",
         {"login a b", "use sid=1", "servernotifyregister event=server", "logout"},
         false,
         {}},
        {"other commands are not the session", {"clientlist -uid", "version", "quit"}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSessionMemory memory;
        // The flag decides what an unregister line removes: the same three lines replay as nothing
        // with false and keep textprivate with true.
        for (const std::string& line : c.noted) memory.Note(line, c.selectiveUnregister);
        EXPECT_EQ(memory.ReplayLines(), c.replay);
    }
}

TEST(Reconnect, BuildsTheSessionAgainOnANewConnection) {
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), RecordingOptions());
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    BuildSession(client);
    EXPECT_EQ(client.Registrations(), (std::vector<TNotifyRegistration>{{"server", -1}, {"channel", 0}}));

    // The command after the drop has to fail, which shows that the client does not connect again
    // by itself; only the explicit Reconnect does.
    server.DropConnections();
    TWhoAmIResponse whoami;
    EXPECT_THROW(client.WhoAmI(whoami), TQuorinError);
    client.Reconnect();
    EXPECT_EQ(LinesOfLastConnection(server), SessionLines());
    client.WhoAmI(whoami);
    EXPECT_EQ(whoami.virtualserver_id, 1);
    EXPECT_EQ(whoami.client_nickname, "Night Watch");
    // One connection comes from the constructor and one from Reconnect. A third would mean that
    // the failed WhoAmI had opened one too.
    EXPECT_EQ(server.Connections(), 2u);
}

TEST(Reconnect, ARefusedLineRaisesAsItselfAndLeavesTheClientDisconnected) {
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), RecordingOptions());
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.Login("serveradmin", LivePassword);
    // The login stays valid on the old connection; the ban meets the new one that Reconnect opens.
    // The 30 seconds come back in extra_msg, so the error is the server's own answer and not a
    // general connect failure.
    server.Ban("127.0.0.1", 30s);
    try {
        client.Reconnect();
        FAIL() << "the banned connection was taken as built";
    } catch (const TTS3Error& e) {
        EXPECT_EQ(e.Error.id, 3329);
        EXPECT_EQ(e.Error.extra_msg, "you may retry in 30 seconds");
    }
    // After a failed replay no half-built session may remain: the next command raises for want of
    // a connection.
    TWhoAmIResponse whoami;
    EXPECT_THROW(client.WhoAmI(whoami), TConnectionError);
}

TEST(KeepAlive, SendsWhoamiOnlyOnceTheIntervalHasPassedAndKeepsTheLastReply) {
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), RecordingOptions());
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.KeepAliveInterval = 100;
    TVersionResponse version;
    client.Version(version);  // its reply begins with the greeting
    // Taken before the command goes out, so the span measured below is never shorter than the
    // client's own and the check for 100ms cannot fail by a hair.
    const auto lastCommand = std::chrono::steady_clock::now();
    client.Version(version);
    const std::vector<std::string> versionReply = client.ReplyLines;
    client.KeepAlive();
    ASSERT_TRUE(server.WaitForReceivedLines(2, 1s));
    EXPECT_EQ(server.ReceivedLines().size(), 2u) << "the interval has not passed";

    // The 2s bound ends the loop if the client never sends, and the assertion then fails instead
    // of the test hanging.
    const auto sent = std::chrono::steady_clock::now();
    while (server.ReceivedLines().size() < 3 && std::chrono::steady_clock::now() - sent < 2s) client.KeepAlive();
    ASSERT_EQ(server.ReceivedLines().size(), 3u);
    EXPECT_EQ(server.ReceivedLines()[2].line, "whoami");
    EXPECT_GE(std::chrono::steady_clock::now() - lastCommand, 100ms);
    EXPECT_EQ(client.ReplyLines, versionReply);

    // Zero switches the keepalive off. The four lines counted at the end are three Version calls
    // and the one whoami.
    client.KeepAliveInterval = 0;
    client.KeepAlive();
    client.Version(version);  // the keepalive's reply is dropped, not taken for this one
    EXPECT_EQ(client.ReplyLines, versionReply);
    EXPECT_EQ(server.ReceivedLines().size(), 4u);
}

}  // namespace
}  // namespace quorin

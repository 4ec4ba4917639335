// The registration commands and the registrations the client keeps from the server's answers.
#include <optional>

#include "ClientFixture.h"
#include "QueryText.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using NotifyCommands = TClientFixture<TQuorinTS3>;
using TRegistrations = std::vector<TNotifyRegistration>;

struct TRegistrationCase {
    std::function<void(TQuorinTS3&)> call;
    std::string line;
    // The complete list expected after this call, not just its change. The cases of a run share
    // one client, so each list builds on the one before.
    TRegistrations after;
};

// Runs the cases in order on one client, answering each with ok. A failed ASSERT leaves this
// function at once, so the later cases, which depend on the earlier ones, are skipped.
void RunRegistrationCases(sim::ScriptedServer& server, TQuorinTS3& client,
                          const std::vector<TRegistrationCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The server keeps all lines it has received, so the count before the call is the index of
        // the line this call sends.
        const std::size_t before = server.Lines().size();
        server.Expect(Ok());
        c.call(client);
        // Has to be an ASSERT: if no line arrives within two seconds, the index below would lie
        // past the end.
        ASSERT_TRUE(server.WaitForLines(before + 1, 2s));
        EXPECT_EQ(server.Lines()[before], c.line);
        EXPECT_EQ(client.Registrations(), c.after);
    }
}

// Registering the same event twice keeps one entry in its old place, while channel with id 0 and
// channel with id 12 count as two. After the unregister call the list starts again from empty.
TEST_F(NotifyCommands, SendTheirLinesAndTheRegistrationsFollowOnTeamSpeak3) {
    RunRegistrationCases(
        server, *client,
        {
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("server"); },
             "servernotifyregister event=server",
             {{"server"}}},
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("channel", 0); },
             "servernotifyregister event=channel id=0",
             {{"server"}, {"channel", 0}}},
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("channel", 12); },
             "servernotifyregister event=channel id=12",
             {{"server"}, {"channel", 0}, {"channel", 12}}},
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("server"); },
             "servernotifyregister event=server",
             {{"server"}, {"channel", 0}, {"channel", 12}}},
            // TeamSpeak 3 ignores the event and drops every registration.
            {[](TQuorinTS3& c) { c.ServerNotifyUnregister("server"); }, "servernotifyunregister event=server", {}},
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("text private"); },
             "servernotifyregister event=text\\sprivate",
             {{"text private"}}},
            {[](TQuorinTS3& c) { c.ServerNotifyRegister("tokenused"); },
             "servernotifyregister event=tokenused",
             {{"text private"}, {"tokenused"}}},
            {[](TQuorinTS3& c) { c.ServerNotifyUnregister(); }, "servernotifyunregister", {}},
        });
}

// Runs without the fixture because the server has to greet as another dialect. Here the event
// named in the unregister call matters: dropping server leaves textprivate in the list.
TEST(NotifyCommandsTs6, UnregisterOfOneEventDropsOnlyThatOne) {
    sim::ScriptedServer server("127.0.0.1", false);
    // Queued before the client is created, so the greeting is there when it connects.
    server.Push(std::string(sim::kTs6Greeting));
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    RunRegistrationCases(server, client,
                         {
                             {[](TQuorinTS3& c) { c.ServerNotifyRegister("server"); },
                              "servernotifyregister event=server",
                              {{"server"}}},
                             {[](TQuorinTS3& c) { c.ServerNotifyRegister("textprivate"); },
                              "servernotifyregister event=textprivate",
                              {{"server"}, {"textprivate"}}},
                             {[](TQuorinTS3& c) { c.ServerNotifyUnregister("server"); },
                              "servernotifyunregister event=server",
                              {{"textprivate"}}},
                             {[](TQuorinTS3& c) { c.ServerNotifyUnregister(); }, "servernotifyunregister", {}},
                         });
    // Makes sure the cases above ran under the TeamSpeak 6 rules and not under those of the other
    // test.
    EXPECT_EQ(client.Dialect(), "ts6");
}

// The list must follow what the server accepted, not what was asked for. That holds in both
// directions: a refused register adds nothing, and a refused unregister removes nothing.
TEST_F(NotifyCommands, ARefusedRegistrationRaisesTheServersErrorAndIsNotKept) {
    // Each call below has a single scripted answer, and the first one reports failed_permid=43, so
    // permission names are not to be resolved here.
    client->ResolvePermNames = false;
    // One accepted registration, so that a list wrongly emptied by the refused unregister would be
    // noticed.
    Sent([&] { client->ServerNotifyRegister("server"); });
    const struct {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
        std::string errorLine;
        struct {
            std::int64_t id;
            std::string msg, command;
            // Is -1 when the error line has no failed_permid.
            std::int64_t failed_permid;
        } error;
    } cases[] = {
        {[](TQuorinTS3& c) { c.ServerNotifyRegister("channel", 0); },
         "servernotifyregister event=channel id=0",
         "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=43",
         {2568, "insufficient client permissions", "servernotifyregister", 43}},
        {[](TQuorinTS3& c) { c.ServerNotifyRegister("bans"); },
         "servernotifyregister event=bans",
         "error id=1539 msg=parameter\\snot\\sfound",
         {1539, "parameter not found", "servernotifyregister", -1}},
        {[](TQuorinTS3& c) { c.ServerNotifyUnregister(); },
         "servernotifyunregister",
         "error id=1024 msg=invalid\\sserverID",
         {1024, "invalid serverID", "servernotifyunregister", -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Stays empty if nothing is thrown, which the ASSERT below catches before the error is
        // read.
        std::optional<TError> raised;
        // The exception is caught inside the callback, so that Sent still returns the line and
        // both can be checked.
        EXPECT_EQ(Sent(
                      [&] {
                          try {
                              c.call(*client);
                          } catch (const TTS3Error& e) {
                              raised = e.Error;
                          }
                      },
                      Reply(Line(c.errorLine))),
                  c.line);
        ASSERT_TRUE(raised);
        EXPECT_EQ(raised->id, c.error.id);
        EXPECT_EQ(raised->msg, c.error.msg);
        // Only the command word is kept in the error, without its parameters: event=channel id=0
        // does not appear.
        EXPECT_EQ(raised->command, c.error.command);
        EXPECT_EQ(raised->failed_permid, c.error.failed_permid);
        EXPECT_EQ(client->Registrations(), (TRegistrations{{"server"}}));
    }
}

}  // namespace
}  // namespace quorin

/*
 * Drives CheckError, CheckFtInitError and PermGet with scripted replies and looks at the error
 * record, the exception and its German message. Most tests go through CheckReply, which queues the
 * reply, sends a command and runs the check. A refusal that carries a permission id can make the
 * check send a permget of its own, so the tests also inspect server.Lines() to see whether that
 * lookup took place. Those lines accumulate over a whole test, and so do the counts compared with
 * them.
 */
#include <optional>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using ErrorCheck = TClientFixture<TQuorinTS3>;

// Sends `command`, answers it with `errorLine` and returns what CheckError made of it.
// `lookupAnswer` answers a permission lookup that the check may send.
TError CheckReply(TQuorinTS3& client, sim::ScriptedServer& server, const std::string& command,
                  const std::string& errorLine, std::string* message = nullptr,
                  std::optional<Script> lookupAnswer = std::nullopt) {
    server.Expect(Reply(Line(errorLine)));
    // The lookup is sent from inside CheckError, after the command's own reply has been read, so
    // its answer is queued second.
    if (lookupAnswer) server.Expect(*lookupAnswer);
    client.SendCommand(command, true, true);
    TError error;
    try {
        client.CheckError(error);
    } catch (const TTS3Error& e) {
        // Written only when something is thrown. An untouched string therefore means that no error
        // was raised, and a caller that reuses one must clear it first.
        if (message) *message = e.what();
        // The exception carries its own error record, which has to agree with the one filled
        // through the parameter.
        EXPECT_EQ(e.Error.id, error.id);
        EXPECT_EQ(e.Error.failed_perm, error.failed_perm);
    }
    // Reached with and without an exception, since the check fills `error` before it throws.
    return error;
}

TEST_F(ErrorCheck, SuccessFillsTheRecordAndRaisesNothing) {
    std::string message;
    const TError error = CheckReply(*client, server, "whoami", OkLine, &message);
    EXPECT_EQ(error.id, 0);
    EXPECT_EQ(error.msg, "ok");
    EXPECT_EQ(error.command, "whoami");
    // The ok line has no failed_permid, and -1 marks it as absent. Zero would not do, as the
    // server can send 0 itself.
    EXPECT_EQ(error.failed_permid, -1);
    EXPECT_EQ(message, "");
}

TEST_F(ErrorCheck, EmptyResultRaisesUnlessIgnored) {
    std::string message;
    CheckReply(*client, server, "clientdbfind pattern=x", "error id=1281 msg=database\\sempty\\sresult\\sset",
               &message);
    EXPECT_EQ(message,
              "Die Abfrage konnte nicht ausgeführt werden.\r\nBefehlsname: clientdbfind\r\nFehlertext: database empty "
              "result set\r\nFehlercode: 1281");
    // The same error id 1281 now passes silently. The message is cleared because CheckReply would
    // otherwise leave the text of the first call in it.
    client->IgnoreEmptyResult = true;
    message.clear();
    CheckReply(*client, server, "clientdbfind pattern=x", "error id=1281 msg=x", &message);
    EXPECT_EQ(message, "");
}

TEST_F(ErrorCheck, NamesAFailedPermissionThroughTheServer) {
    std::string message;
    const TError error = CheckReply(
        *client, server, "serverlist", "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=4353",
        &message, ReplyLines({"permid=4353 permsid=b_serverinstance_help_view permvalue=1", OkLine}));
    // The check sent the second line by itself. The record must still name serverlist, the command
    // that failed, and not the permget that ran in between.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{"serverlist", "permget permid=4353"}));
    EXPECT_EQ(error.command, "serverlist");
    EXPECT_EQ(error.failed_perm, "#4353 (b_serverinstance_help_view)");
    EXPECT_EQ(message,
              "Die Abfrage konnte nicht ausgeführt werden, da du nicht die nötigen Rechte besitzt.\r\nBefehlsname: "
              "serverlist\r\nFehlertext: insufficient client permissions\r\nFehlercode: 2568\r\nFehlendes Recht: "
              "#4353 (b_serverinstance_help_view)");
}

TEST_F(ErrorCheck, FallsBackToTheBuiltInTableWhenTheLookupFails) {
    struct Case {
        std::string errorLine;
        std::string expected;
    };
    // A name from the built-in table ends in a question mark, which sets it apart from one the
    // server confirmed. Id 9999 has no entry, so only the number remains.
    const std::vector<Case> cases = {
        {"error id=2568 msg=x failed_permid=4353", "#4353 (b_serverinstance_help_view?)"},
        {"error id=2568 msg=x failed_permid=8", "#8 (b_virtualserver_create?)"},
        {"error id=2568 msg=x failed_permid=9999", "#9999"},
    };
    for (const auto& c : cases) {
        // The lookup is refused with a permission id of its own, 4358. The result must still
        // describe the id from the original error.
        const Script lookupFails = Reply(Line("error id=2568 msg=no failed_permid=4358"));
        EXPECT_EQ(CheckReply(*client, server, "serverlist", c.errorLine, nullptr, lookupFails).failed_perm, c.expected);
    }
}

TEST_F(ErrorCheck, NeitherLooksUpAfterAFailedLookupNorForPermissionZero) {
    std::string message;
    // Here the failing command is itself a permget, so looking up its missing permission could go
    // on without end. The check goes straight to the table, and the server sees one line.
    const TError error =
        CheckReply(*client, server, "permget permid=4353", "error id=2568 msg=x failed_permid=4353", &message);
    EXPECT_EQ(error.failed_perm, "#4353 (b_serverinstance_help_view?)");
    EXPECT_EQ(server.Lines().size(), 1u);

    // Id 0 gets neither a lookup nor a name, yet the message keeps its permission wording and ends
    // in an empty label.
    const TError zero = CheckReply(*client, server, "serverlist", "error id=2568 msg=x failed_permid=0", &message);
    EXPECT_EQ(zero.failed_perm, "");
    EXPECT_EQ(server.Lines().size(), 2u);
    EXPECT_NE(message.find("Rechte besitzt."), std::string::npos);
    EXPECT_TRUE(message.ends_with("Fehlendes Recht: "));

    // Switching the names off skips the table as well as the lookup: 4353 has a table entry, but
    // the name stays empty.
    client->ResolvePermNames = false;
    EXPECT_EQ(CheckReply(*client, server, "serverlist", "error id=2568 msg=x failed_permid=4353").failed_perm, "");
    EXPECT_EQ(server.Lines().size(), 3u);
}

TEST_F(ErrorCheck, FileTransferRefusalRaisesWithStatusMessageAndSize) {
    // The reply ends in an ok line, so the refusal shows only in the status of the data line.
    server.Expect(ReplyLines({"clientftfid=1 status=5 msg=a\\sb size=0", OkLine}));
    client->SendCommand("ftinitupload", true, true);
    TFtInitError error;
    try {
        client->CheckFtInitError(error);
        FAIL();
    } catch (const TTS3FtInitError& e) {
        EXPECT_STREQ(e.what(),
                     "Es konnte kein Dateiübertragungs-Schlüssel angefordert werden.\r\nStatus: 5\r\nFehlertext: a "
                     "b\r\nDateigröße: 0 Bytes");
        EXPECT_EQ(e.Error.msg, "a b");
    }
    server.Expect(ReplyLines({"clientftfid=1 serverftfid=7 port=30033 size=100", OkLine}));
    client->SendCommand("ftinitupload", true, true);
    EXPECT_NO_THROW(client->CheckFtInitError(error));
    // The record still held status 5 from the refusal. The successful check resets it to -1, so
    // one record can serve several checks.
    EXPECT_EQ(error.status, -1);
}

TEST_F(ErrorCheck, PermGetSendsIdOrNameAndReadsTheDataLine) {
    TPermGetResponse response;
    EXPECT_EQ(Sent([&] { client->PermGet("b_virtualserver_create", response); },
                   ReplyLines({"permid=4616 permsid=b_virtualserver_create permvalue=1", OkLine})),
              "permget permsid=b_virtualserver_create");
    EXPECT_EQ(response.permid, 4616);
    EXPECT_EQ(response.permsid, "b_virtualserver_create");
    EXPECT_EQ(response.permvalue, 1);
    // The cast selects the overload that takes an id instead of a name. No permission data is
    // scripted this time, and permid drops from 4616 to -1 instead of keeping the earlier answer.
    EXPECT_EQ(Sent([&] { client->PermGet(std::int64_t{4353}, response); }), "permget permid=4353");
    EXPECT_EQ(response.permid, -1);
}

}  // namespace
}  // namespace quorin

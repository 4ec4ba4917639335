/*
 * These tests drive a VirtualServer through real loopback connections and compare its text
 * replies, for bans, complaints, offline messages, privilege keys, the log, plugin commands and
 * channel files. Each test parses the same population into a server of its own, so nothing carries
 * over between tests, while inside a test the records pile up and the order of commands matters.
 * Sessions come logged in from RecordSession, fixed command sequences go through RunSteps, and ids
 * the server hands out at run time are picked from replies with ValueOf and put into later
 * commands or expected texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Population.h"
#include "QueryText.h"
#include "TestClient.h"
#include "VirtualServer.h"

namespace quorin::sim {
namespace record_commands_test {

// Lobby (1) and a Vault (2) with a password; the voice clients Viola (dbid 20) and Bert (dbid 21).
constexpr const char* kPopulation =
    "channel cid=1 name=Lobby\n"
    "channel cid=2 name=Vault password=key\n"
    "client clid=5 cid=1 nickname=Viola dbid=20 uid=violaUid= ip=198.51.100.5\n"
    "client clid=6 cid=1 nickname=Bert dbid=21 uid=bertUid=\n"
    "login name=admin password=pw\n";

// A list without rows answers with this error line alone; no ok line follows it, which is why
// steps compare the whole reply with it.
const std::string kEmpty = "error id=1281 msg=database\\sempty\\sresult\\sset\n\r";

// Returns a client that is logged in and has selected server 1. The greeting is read first so that
// it is not taken for part of the login reply. The checks are EXPECT because gtest's ASSERT macros
// need a function returning void; a failed login is reported, but the client is still returned.
std::unique_ptr<TestClient> RecordSession(VirtualServer& server, const std::string& nickname) {
    auto client = std::make_unique<TestClient>(server.Port());
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login admin pw"), kOk);
    // The nickname goes into the command unescaped, so it must hold no space or other character
    // that the query protocol escapes. It comes back as invokername in notifications.
    EXPECT_EQ(client->Query("use 1 client_nickname=" + nickname), kOk);
    return client;
}

// The value of key in the first line of reply.
std::string ValueOf(const std::string& reply, const std::string& key) {
    // A plain substring search that takes the first match: asking for "id" in "banid=3" would find
    // the end of banid. Pass a key that no earlier key in the reply ends with.
    std::size_t at = reply.find(key + "=");
    if (at == std::string::npos) return {};
    at += key.size() + 1;
    // For "banid=3 ip=x" and key banid, the value starts at 6 and the space is at 7, so one
    // character, "3", is taken. Without a delimiter the huge count is cut by substr to the rest of
    // the text.
    return reply.substr(at, reply.find_first_of(" |\n", at) - at);
}

// One command and the answer it must get. Prefix matching is for replies that go on with values
// unknown beforehand, such as timestamps, ban ids or transfer keys.
struct Step {
    std::string command;
    std::string reply;  // the whole reply, or (with prefix) its beginning
    bool prefix = false;
};

// Sends the steps in order on one connection. A mismatch does not stop the run, so one early
// failure can bring down later steps that build on its effect; read the first one reported.
void RunSteps(TestClient& client, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        std::string reply = client.Query(step.command);
        if (step.prefix) {
            // With start position 0, rfind can match at the beginning alone, which makes this a
            // starts-with check.
            EXPECT_EQ(reply.rfind(step.reply, 0), 0u) << step.command << "\n" << reply;
        } else {
            EXPECT_EQ(reply, step.reply) << step.command;
        }
    }
}

TEST(RecordCommands, BanOfTheAddressRefusesTheNextConnectionAndLoginUntilDeleted) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = RecordSession(server, "Admin");
    TestClient waiting(server.Port());  // connected before the ban
    waiting.ReadGreeting();

    // The banned address is the one all clients of this test connect from, the admin's included.
    // The admin session is already logged in and goes on working, which the rest of the test
    // relies on.
    std::string added = admin->Query("banadd ip=127.0.0.1 time=600 banreason=test");
    ASSERT_EQ(added.rfind("banid=", 0), 0u) << added;
    const std::string banid = ValueOf(added, "banid");
    EXPECT_EQ(
        admin->Query("banlist").rfind("banid=" + banid + " ip=127.0.0.1 name uid mytsid lastnickname created=", 0), 0u);

    TestClient refused(server.Port());
    std::string received;
    EXPECT_EQ(refused.ReadToEnd(received), TestClient::End::kClosed);
    // Searched for anywhere in the text, and cut off before the number of seconds, since the time
    // left depends on when the connection is made.
    EXPECT_NE(received.find("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                            "extra_msg=you\\smay\\sretry\\sin\\s"),
              std::string::npos)
        << received;
    // The ban also applies to a connection that got its greeting earlier: its login is refused and
    // the connection closed. Together with the refused connection above, this makes the two
    // enforcements counted below.
    EXPECT_EQ(waiting.Query("login admin pw").rfind("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned", 0),
              0u);
    std::string rest;
    EXPECT_EQ(waiting.ReadToEnd(rest), TestClient::End::kClosed);
    // The enforcements are counted.
    EXPECT_EQ(ValueOf(admin->Query("banlist"), "enforcements"), "2");

    // The second bandel proves that the first removed the record. A banadd naming no address, name
    // or identity is invalid, and the uid ban that follows gives bandelall something to remove.
    RunSteps(*admin, {{"bandel banid=" + banid, kOk},
                      {"bandel banid=" + banid, "error id=3328 msg=invalid\\sban\\sid\n\r"},
                      {"banlist", kEmpty},
                      {"banadd time=60", "error id=1538 msg=invalid\\sparameter\n\r"},
                      {"banadd uid=x= time=0", "banid=", true},
                      {"bandelall", kOk},
                      {"banlist", kEmpty}});
    // Must come after the list is empty: a fresh connection from the same address then gets both
    // its greeting and its login.
    TestClient welcome(server.Port());
    welcome.ReadGreeting();
    EXPECT_EQ(welcome.Query("login admin pw"), kOk);
}

TEST(RecordCommands, BanClientBansAddressAndIdentityAndTheClientLeavesWithReason6) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = RecordSession(server, "Admin");
    auto watcher = RecordSession(server, "Watcher");
    // Registered before the ban, so that the watcher is sent the notification of the client
    // leaving.
    ASSERT_EQ(watcher->Query("servernotifyregister event=server"), kOk);
    std::string adminClid = ValueOf(admin->Query("whoami"), "client_id");

    std::string reply = admin->Query("banclient clid=5 time=600 banreason=spam");
    std::string first = ValueOf(reply, "banid");
    // Skips the first line to reach the second id: in "banid=1\n\rbanid=2" the line end is at 7,
    // so the rest starts at 9.
    std::string second = ValueOf(reply.substr(reply.find("\n\r") + 2), "banid");
    ASSERT_FALSE(first.empty());
    // The two bans come as separate lines, not as rows joined by a pipe as in banlist. Rebuilding
    // the whole reply also shows that nothing else is in it.
    EXPECT_EQ(reply, "banid=" + first + "\n\rbanid=" + second + "\n\r" + kOk);
    EXPECT_NE(first, second);
    EXPECT_EQ(watcher->ReadUntil("\n\r"),
              "notifyclientleftview cfid=1 ctid=0 reasonid=6 invokerid=" + adminClid +
                  " invokername=Admin invokeruid=admin reasonmsg=spam bantime=600 clid=5\n\r");
    EXPECT_EQ(admin->Query("clientinfo clid=5"), "error id=512 msg=invalid\\sclientID\n\r");
    std::string list = admin->Query("banlist");
    // One ban holds the address with an empty uid, the other the uid with an empty ip. The pipe in
    // the next check also fixes their order in the list.
    EXPECT_NE(list.find("banid=" + first + " ip=198.51.100.5 name uid "), std::string::npos) << list;
    EXPECT_NE(list.find("|banid=" + second + " ip name uid=violaUid= "), std::string::npos) << list;
    EXPECT_EQ(admin->Query("banclient clid=99 time=1"), "error id=512 msg=invalid\\sclientID\n\r");
}

TEST(RecordCommands, ComplaintsMessagesAndPrivilegeKeysAreAddedListedAndDeleted) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = RecordSession(server, "Admin");
    // The message is addressed to uid admin, the session's own identity, so the same session can
    // list, read and delete it. The rejected privilegekeyadd names channel 99, which the
    // population does not have.
    RunSteps(*admin,
             {
                 {"complainlist", kEmpty},
                 {"complainadd tcldbid=20 message=rude", kOk},
                 {"complainadd tcldbid=99 message=x", "error id=512 msg=invalid\\sclientID\n\r"},
                 {"complainlist tcldbid=20", "tcldbid=20 tname=Viola fcldbid=1 fname message=rude timestamp=", true},
                 {"complaindel tcldbid=20 fcldbid=1", kOk},
                 {"complainadd tcldbid=21 message=a", kOk},
                 {"complaindelall tcldbid=21", kOk},
                 {"complainlist", kEmpty},

                 {"messageadd cluid=admin subject=Hi message=Read\\sme", kOk},
                 {"messagelist", "msgid=1 cluid=admin subject=Hi timestamp=", true},
                 {"messageget msgid=1", "msgid=1 cluid=admin subject=Hi message=Read\\sme timestamp=", true},
                 {"messageupdateflag msgid=1 flag=0", kOk},
                 {"messagedel msgid=1", kOk},
                 {"messageget msgid=1", "error id=2560 msg=invalid\\smessage\\sid\n\r"},
                 {"messagelist", kEmpty},

                 {"privilegekeylist", kEmpty},
                 {"privilegekeyadd tokentype=1 tokenid1=5 tokenid2=99", "error id=768 msg=invalid\\schannelID\n\r"},
                 {"privilegekeydelete token=nope", "error id=3840 msg=invalid\\sprivilegekey\n\r"},
             });
    std::string added = admin->Query("privilegekeyadd tokentype=0 tokenid1=6 tokenid2=0 tokendescription=for\\sBert");
    std::string token = ValueOf(added, "token");
    std::string unescaped = token;
    // Turns each escaped slash into a plain one: in "a\/b" the backslash at 1 is erased and the
    // search goes on from the slash. The length of 40 holds for the unescaped key; token keeps its
    // escapes because it is sent back in commands below.
    for (std::size_t at = unescaped.find("\\/"); at != std::string::npos; at = unescaped.find("\\/", at))
        unescaped.erase(at, 1);
    ASSERT_EQ(unescaped.size(), 40u) << added;
    EXPECT_EQ(admin->Query("privilegekeylist")
                  .rfind("token=" + token + " token_type=0 token_id1=6 token_id2=0 token_created=", 0),
              0u);
    EXPECT_NE(admin->Query("tokenlist").find(" token_description=for\\sBert "), std::string::npos);
    // An empty list after deleting this one key also shows that the rejected add above stored
    // nothing. The tokenlist and tokendelete spellings work on the same records as the
    // privilegekey ones.
    RunSteps(*admin, {{"tokendelete token=" + token, kOk}, {"privilegekeylist", kEmpty}});
}

TEST(RecordCommands, LogRecordsWhatHappenedAndPagesByPosition) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = RecordSession(server, "Admin");
    // These three actions, in this order, are the three log lines expected below.
    ASSERT_EQ(admin->Query("channelcreate channel_name=Studio").rfind("cid=", 0), 0u);
    ASSERT_EQ(admin->Query("logadd loglevel=2 logmsg=disk\\sfull"), kOk);
    ASSERT_EQ(admin->Query("clientkick reasonid=5 clid=6"), kOk);

    std::string all = admin->Query("logview lines=100 reverse=1 instance=0 begin_pos=0");
    std::vector<std::string> lines;
    for (std::size_t at = all.find("l="); at != std::string::npos; at = all.find("l=", at + 2)) {
        // An "l=" counts as the key only after a space or a pipe, so one inside a longer word is
        // passed over. In " l=ab|" the key is at 1 and the pipe at 5, which leaves 5 - 1 - 2 = 2
        // characters.
        if (all[at - 1] == ' ' || all[at - 1] == '|')
            lines.push_back(all.substr(at + 2, all.find_first_of("|\n", at) - at - 2));
    }
    ASSERT_EQ(lines.size(), 3u) << all;
    // The columns are padded to fixed widths: INFO with four spaces and WARNING with one both fill
    // 8, VirtualServer with one and Query with nine both fill 14.
    EXPECT_NE(
        lines[0].find("\\pINFO\\s\\s\\s\\s\\pVirtualServer\\s\\p1\\s\\s\\pchannel\\s'Studio'\\screated\\sby\\s'admin'"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("\\pWARNING\\s\\pQuery\\s\\s\\s\\s\\s\\s\\s\\s\\s\\p1\\s\\s\\pdisk\\sfull"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("client\\s(id:6)\\swas\\skicked\\sby\\s'admin'"), std::string::npos) << lines[2];

    // One line back from the end, then the page before it from the position given.
    std::string last = admin->Query("logview lines=1 reverse=1 instance=0 begin_pos=0");
    EXPECT_NE(last.find(" l=" + lines[2] + "\n\r"), std::string::npos) << last;
    // The last_pos of one page is the begin_pos of the next one back. Had the position pointed
    // past the line just read, that line would come again instead of lines[1].
    std::string before = admin->Query("logview lines=1 reverse=1 instance=0 begin_pos=" + ValueOf(last, "last_pos"));
    EXPECT_NE(before.find(" l=" + lines[1] + "\n\r"), std::string::npos) << before;
    EXPECT_EQ(ValueOf(before, "file_size"), ValueOf(last, "file_size"));

    // The login went to the instance's log; the form with limitcount gives its rows.
    EXPECT_NE(admin->Query("logview lines=10 reverse=1 instance=1 begin_pos=0").find("logged\\sin\\sas\\s'admin'"),
              std::string::npos);
    // With a limit of one, the row returned is the newest, the kick, and the reply starts directly
    // with the row.
    std::string rows = admin->Query("logview limitcount=1");
    EXPECT_EQ(rows.rfind("timestamp=", 0), 0u) << rows;
    EXPECT_NE(rows.find(" level=4 channel=VirtualServer msg=client\\s(id:6)\\swas\\skicked"), std::string::npos)
        << rows;
    // No entry is older than timestamp 1, so the filter leaves nothing and the empty-list error is
    // the answer.
    EXPECT_EQ(admin->Query("logview limitcount=5 comparator=< timestamp=1"), kEmpty);
}

TEST(RecordCommands, GmAndPluginCommandsReachTheSessionsTheyTarget) {
    VirtualServer server(ParsePopulation(kPopulation));
    auto admin = RecordSession(server, "Admin");
    auto listener = RecordSession(server, "Listener");
    ASSERT_EQ(listener->Query("servernotifyregister event=textserver"), kOk);
    std::string adminClid = ValueOf(admin->Query("whoami"), "client_id");
    std::string listenerClid = ValueOf(listener->Query("whoami"), "client_id");

    // The message arrives with invoker 0 and the name Server, not with the admin session that sent
    // it, unlike the plugin command below.
    EXPECT_EQ(admin->Query("gm msg=maintenance\\sat\\s5"), kOk);
    EXPECT_EQ(listener->ReadUntil("\n\r"),
              "notifytextmessage targetmode=3 msg=maintenance\\sat\\s5 invokerid=0 invokername=Server\n\r");
    EXPECT_EQ(admin->Query("plugincmd name=radio data=on targetmode=3 target=" + listenerClid), kOk);
    EXPECT_EQ(listener->ReadUntil("\n\r"),
              "notifyplugincmd name=radio data=on invokerid=" + adminClid + " invokername=Admin invokeruid=admin\n\r");
    EXPECT_EQ(admin->Query("plugincmd name=radio data=on targetmode=3 target=99"),
              "error id=512 msg=invalid\\sclientID\n\r");
    for (const char* word : {"clientsitereport", "verifyserverpassword", "dummy_newip", "setconnectioninfo"})
        EXPECT_EQ(admin->Query(word), kOk) << word;
}

TEST(RecordCommands, FileStoreOfAChannelCreatesListsRenamesAndDeletes) {
    // /docs/a.txt (12 bytes) as a population declares it: the bytes of uploads are FileTransferTest's.
    VirtualServer server(ParsePopulation(std::string(kPopulation) +
                                         "file cid=1 path=/docs directory=1\nfile cid=1 path=/docs/a.txt size=12\n"));
    auto admin = RecordSession(server, "Admin");
    // Refused transfers report their status in a data line followed by ok, while the other file
    // commands fail with an error line. They also use up no server transfer id: after uploads 8
    // and 9 are refused, the download gets id 2. Stopping with delete=0 keeps a.txt, which the
    // rename then moves into the Vault with that channel's password.
    RunSteps(*admin,
             {
                 {"ftgetfilelist cid=2 cpw=key path=\\/", kEmpty},
                 {"ftcreatedir cid=1 cpw= dirname=\\/new", kOk},
                 {"ftcreatedir cid=1 cpw= dirname=\\/docs", "error id=2050 msg=file\\salready\\sexists\n\r"},
                 {"ftinitupload clientftfid=7 name=\\/docs\\/a.txt cid=1 cpw= size=12 overwrite=1 resume=0",
                  "clientftfid=7 serverftfid=1 ftkey=", true},
                 {"ftinitupload clientftfid=8 name=\\/docs\\/a.txt cid=1 cpw= size=3 overwrite=0 resume=0",
                  "clientftfid=8 status=2050 msg=file\\salready\\sexists size=12\n\r" + std::string(kOk)},
                 {"ftinitupload clientftfid=9 name=\\/b cid=2 cpw=wrong size=1 overwrite=1 resume=0",
                  "clientftfid=9 status=781 msg=invalid\\spassword\n\r" + std::string(kOk)},
                 {"ftlist", "clid=", true},
                 {"ftstop serverftfid=1 delete=0", kOk},
                 {"ftstop serverftfid=1 delete=0", "error id=2053 msg=invalid\\stransfer\\sid\n\r"},
                 {"ftgetfilelist cid=1 cpw= path=\\/docs", "cid=1 path=\\/docs name=a.txt size=12 datetime=", true},
                 {"ftrenamefile cid=1 cpw= tcid=2 tcpw=key oldname=\\/docs\\/a.txt newname=\\/b.txt", kOk},
                 {"ftgetfilelist cid=1 cpw= path=\\/docs", kEmpty},
                 {"ftgetfileinfo cid=2 cpw=key name=\\/b.txt", "cid=2 name=\\/b.txt size=12 datetime=", true},
                 {"ftinitdownload clientftfid=3 name=\\/b.txt cid=2 cpw=key seekpos=0",
                  "clientftfid=3 serverftfid=2 ftkey=", true},
                 {"ftdeletefile cid=2 cpw=key name=\\/b.txt", kOk},
                 {"ftinitdownload clientftfid=4 name=\\/b.txt cid=2 cpw=key seekpos=0",
                  "clientftfid=4 status=2051 msg=file\\snot\\sfound\n\r" + std::string(kOk)},
                 {"ftdeletefile cid=2 cpw=key name=\\/b.txt", "error id=2051 msg=file\\snot\\sfound\n\r"},
             });
    std::string upload = admin->Query("ftinitupload clientftfid=1 name=\\/c cid=1 cpw= size=5 overwrite=1 resume=0");
    EXPECT_EQ(ValueOf(upload, "port"), std::to_string(server.FileTransferPort()));
    // The key is escaped on the wire, so it is unescaped before its 32 characters are counted.
    EXPECT_EQ(UnescapeValue(ValueOf(upload, "ftkey")).size(), 32u);
}

}  // namespace record_commands_test
}  // namespace quorin::sim

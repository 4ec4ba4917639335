/*
 * Parses population files, the line-based text that describes servers, channels, clients, logins,
 * permissions, bans and files, and checks the outcome at two levels. The first tests look at the
 * parsed structure and at the error text for bad input, without any server running. The later ones
 * hand the parsed population to a simulated server and read the declarations back over a
 * connection. Escaped values, defaults for omitted keys and checks that need the whole file are
 * covered along the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Population.h"
#include "TestClient.h"
#include "VirtualServer.h"

using quorin::sim::ParsePopulation;
using quorin::sim::Population;

namespace {

TEST(PopulationFile, ReadsServersChannelsClientsAndLoginsWithEscapedValues) {
    // The input mixes the awkward forms: a comment, a blank line, a line ending in a carriage
    // return, a key without a value and a badges value that itself contains equals signs, so a
    // pair must be split at its first one. The last client names sid=1 although the server line
    // above it is for sid 4. The second argument is the password for the default login, which does
    // not come into play because the text declares a login.
    const Population population = ParsePopulation(
        "# two servers\n"
        "server sid=1 port=9987 name=Main\\sServer\n"
        "channel cid=1 name=Lobby\n"
        "channel cid=12 pid=1 name=Meeting\\sRoom password=pw topic=a\\pb\\/c\n"
        "client clid=3 cid=12 nickname=Jürgen\\sB. uid=rQ2k9TfVxQ0bL3mJcS1uN8eYw4A= away=1 away_message\r\n"
        "client cid=1 nickname=Second badges=Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c\n"
        "\n"
        "server sid=4 port=10000\n"
        "client sid=1 cid=1 nickname=Late\n"
        "login name=admin password=s3\\scret\n",
        "unused");
    // The size checks before indexing are ASSERT, so a parser that drops an entry ends the test
    // instead of sending it past the end of a vector.
    ASSERT_EQ(population.servers.size(), 2u);
    const auto& main = population.servers[0];
    EXPECT_EQ(main.info.name, "Main Server");
    ASSERT_EQ(main.channels.size(), 2u);
    // Its parent is the Lobby, cid 1, declared on the line before.
    EXPECT_EQ(main.channels[1].pid, 1);
    EXPECT_EQ(main.channels[1].topic, "a|b/c");
    ASSERT_EQ(main.clients.size(), 3u);
    EXPECT_EQ(main.clients[0].nickname, "Jürgen B.");
    EXPECT_TRUE(main.clients[0].away);
    // The key stands without an equals sign and is followed by the carriage return, which must not
    // end up in the message.
    EXPECT_EQ(main.clients[0].awayMessage, "");
    EXPECT_EQ(main.clients[1].clid, 4);  // next free after 3
    EXPECT_EQ(main.clients[1].badges, "Overwolf=1:badges=c2368518-3728-4260-bcd1-8b85e9f8984c");
    // This client declares no uid, so one of the usual length has to be made up for it.
    EXPECT_EQ(main.clients[1].uniqueIdentifier.size(), 28u);
    // Third in the first server's list, so the explicit sid decides where a client goes, not the
    // nearest server line above.
    EXPECT_EQ(main.clients[2].nickname, "Late");
    // A server without channels still has one to put query clients in.
    EXPECT_EQ(population.servers[1].info.sid, 4);
    ASSERT_EQ(population.servers[1].channels.size(), 1u);
    ASSERT_EQ(population.logins.size(), 1u);
    EXPECT_EQ(population.logins[0].password, "s3 cret");

    // With no server, channel or login declared, all three are filled in, and the second argument
    // becomes the password of serveradmin.
    const Population defaults = ParsePopulation("client nickname=Solo\n", "given");
    ASSERT_EQ(defaults.logins.size(), 1u);
    EXPECT_EQ(defaults.logins[0].name, "serveradmin");
    EXPECT_EQ(defaults.logins[0].password, "given");
    // A client without a cid lands in the server's first channel. The at calls throw on an empty
    // list, which fails the test cleanly.
    EXPECT_EQ(defaults.servers.at(0).clients.at(0).cid, defaults.servers[0].channels.at(0).cid);
}

TEST(PopulationFile, RejectsMistakesNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"channel cid=1 name=A\nclient cid=2 nickname=X\n", "line 2: client cid 2"},
        {"channel cid=1 name=A\nchannel cid=1 name=B\n", "line 2: cid 1 twice"},
        {"channel cid=1 name=A\nclient cid=1 nickname=X colour=red\n", "line 2: unknown key \"colour\""},
        {"channel cid=1 name=A\nclient cid=1 nickname=X away=yes\n", "line 2: away needs 0 or 1"},
        {"# c\nserver port=99999\n", "line 2: port out of range"},
        {"user name=x\n", "line 1: unknown kind \"user\""},
        {"channel cid=1 name=A|B\n", "line 1: \"|\" must be escaped"},
        {"channel cid=1 name=A\nclient sid=7 cid=1 nickname=X\n", "line 2: sid 7"},
        {"token group=6\n", "line 1: token needs a token and a group"},
        {"login name=a notify=maybe\n", "line 1: notify needs 0 or 1"},
        {"login name=a rights=root\n", "line 1: rights needs admin or guest"},
        {"perm sgid=7 permsid=i_no_such_power value=1\n", "line 1: unknown permission \"i_no_such_power\""},
        {"perm sgid=7 permid=99999 value=1\n", "line 1: unknown permission id 99999"},
        {"perm sgid=7 permsid=i_client_talk_power\n", "line 1: perm needs a value"},
        {"perm sgid=7 permsid=i_client_talk_power permid=127 value=1\n", "line 1: perm needs either"},
        {"perm permsid=i_client_talk_power value=1\n", "line 1: perm needs one holder"},
        {"perm sgid=7 cid=1 permsid=i_client_talk_power value=1\n", "line 1: perm needs one holder"},
        {"channel cid=1 name=A\nperm cid=2 permsid=i_client_talk_power value=1\n", "line 2: perm cid 2 is not"},
        {"client nickname=X dbid=5\nperm cid=1 cldbid=6 permid=127 value=1\n", "line 2: perm cldbid 6 is not"},
        // Groups are known once the file is read: the usual ones only when it declares none.
        {"servergroup sgid=9 name=Only\n\nperm sgid=7 permid=127 value=1\n", "line 3: perm sgid 7 is not"},
        {"perm cgid=5 permid=127 value=1\nperm cgid=99 permid=127 value=1\n", "line 2: perm cgid 99 is not"},
        {"ban duration=60 reason=x\n", "line 1: ban needs an ip, a name or a uid"},
        {"ban ip=192.0.2.1\nban banid=1 uid=x=\n", "line 2: banid 1 twice"},
        {"channel cid=1 name=A\nfile cid=9 path=/a\n", "line 2: file cid 9 is not"},
        {"channel cid=1 name=A\nfile cid=1 path=a.txt\n", "line 2: file needs an absolute path"},
        {"channel cid=1 name=A\nfile cid=1 path=/d/a.txt\n", "line 2: file /d/a.txt needs the directory /d"},
        {"channel cid=1 name=A\nfile cid=1 path=/d size=1\nfile cid=1 path=/d/a\n", "line 3: file /d/a needs"},
        {"channel cid=1 name=A\nfile cid=1 path=/a\nfile cid=1 path=/a\n", "line 3: file /a twice"},
    };
    for (const auto& [text, message] : cases) {
        try {
            // No password is passed, so the call relies on the parameter's default.
            ParsePopulation(text);
            // Reports input that was accepted and carries on with the next case, so one run shows
            // every failing row.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            // A search rather than a comparison, which leaves the rest of the message free to
            // change. An exception that is not a runtime_error is not caught here and fails the
            // test.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace

namespace quorin::sim::population_file_test {

// Permissions of every kind of holder, bans, a channel's files and a guest query login, each read
// back through the commands that show them.
constexpr const char* kDeclaringFile =
    "channel cid=1 name=Lobby\n"
    "channel cid=12 name=Meeting\n"
    "client clid=3 cid=12 nickname=Viola dbid=20\n"
    "login name=admin password=pw\n"
    "login name=bot password=pw rights=guest\n"
    "perm sgid=7 permsid=i_client_talk_power value=65\n"
    "perm cgid=5 permid=118 value=3 skip=1\n"
    "perm cid=12 permsid=i_channel_needed_join_power value=10 negated=1\n"
    "perm cldbid=20 permsid=i_client_talk_power value=4\n"
    "perm cid=12 cldbid=20 permid=127 value=5 negated=1 skip=1\n"
    "ban ip=198.51.100.7 created=1700000000 reason=declared\n"
    "ban banid=5 name=Spam uid=spamUid= created=1700000000\n"
    "ban ip=203.0.113.9 created=1700000000 duration=3600\n"
    "file cid=12 path=/docs directory=1 datetime=1700000000\n"
    "file cid=12 path=/docs/a.txt size=42 datetime=1700000001\n"
    "file cid=12 path=/top.bin size=7 datetime=1700000002\n";

// Logs in with the password that both logins of the declaring file share, then selects server 1,
// which exists although that file has no server line.
std::unique_ptr<TestClient> DeclaredSession(const VirtualServer& server, const std::string& login) {
    auto client = std::make_unique<TestClient>(server.Port());
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login " + login + " pw"), kOk);
    EXPECT_EQ(client->Query("use sid=1 client_nickname=" + login), kOk);
    return client;
}

TEST(PopulationFile, DeclaredPermissionsBansFilesAndLoginRightsAreWhatTheServerServes) {
    VirtualServer server(ParsePopulation(kDeclaringFile));
    auto admin = DeclaredSession(server, "admin");

    // Talk power is declared for three holders with different values, 65 for the server group, 4
    // for the client and 5 for the client in channel 12, so a value stored under the wrong holder
    // would show. The group rows are fragments, as those groups can list other permissions too.
    // The other rows start with the holder and end with the line end, so there the declared
    // permission must be the sole one.
    const std::pair<const char*, const char*> permissions[] = {
        {"servergrouppermlist sgid=7 -permsid", "permsid=i_client_talk_power permvalue=65 permnegated=0 permskip=0"},
        {"channelgrouppermlist cgid=5 -permsid", "permsid=b_client_ban_create permvalue=3 permnegated=0 permskip=1"},
        {"channelpermlist cid=12 -permsid",
         "cid=12 permsid=i_channel_needed_join_power permvalue=10 permnegated=1 permskip=0\n\r"},
        {"clientpermlist cldbid=20 -permsid",
         "cldbid=20 permsid=i_client_talk_power permvalue=4 permnegated=0 permskip=0\n\r"},
        {"channelclientpermlist cid=12 cldbid=20 -permsid",
         "cid=12 cldbid=20 permsid=i_client_talk_power permvalue=5 permnegated=1 permskip=1\n\r"},
    };
    for (const auto& [command, row] : permissions) {
        const std::string reply = admin->Query(command);
        EXPECT_NE(reply.find(row), std::string::npos) << command << "\n" << reply;
    }

    // The bans as listed (one that ran out long ago is gone), and banadd numbers on after the
    // declared ids.
    EXPECT_EQ(admin->Query("banlist"),
              std::string("banid=1 ip=198.51.100.7 name uid mytsid lastnickname created=1700000000 duration=0 "
                          "invokername invokercldbid=0 invokeruid reason=declared enforcements=0|"
                          "banid=5 ip name=Spam uid=spamUid= mytsid lastnickname created=1700000000 duration=0 "
                          "invokername invokercldbid=0 invokeruid reason enforcements=0\n\r") +
                  kOk);
    // The ids run 1 for the first ban, 5 as declared, then 6 for the third. That one has expired,
    // yet its number is not handed out again, so the next is 7.
    EXPECT_EQ(admin->Query("banadd uid=other= time=0"), std::string("banid=7\n\r") + kOk);

    // A listing shows the direct entries of a directory: the root has docs and top.bin but not
    // a.txt, which appears under /docs. Type 0 marks a directory and type 1 a file. The slashes
    // are escaped in the command and in the reply.
    const std::pair<const char*, const char*> listings[] = {
        {"ftgetfilelist cid=12 cpw path=\\/",
         "cid=12 path=\\/ name=docs size=0 datetime=1700000000 type=0|name=top.bin size=7 datetime=1700000002 "
         "type=1\n\r"},
        {"ftgetfilelist cid=12 cpw path=\\/docs",
         "cid=12 path=\\/docs name=a.txt size=42 datetime=1700000001 type=1\n\r"},
    };
    for (const auto& [command, rows] : listings) EXPECT_EQ(admin->Query(command), std::string(rows) + kOk) << command;

    // The guest login lacks the move power the admin login has.
    auto bot = DeclaredSession(server, "bot");
    // The refused attempt has to come first. The admin then makes the same move with success,
    // which shows that the login was the obstacle; in the other order the client would already be
    // in channel 1.
    EXPECT_EQ(bot->Query("clientmove clid=3 cid=1"),
              "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=110\n\r");
    EXPECT_EQ(admin->Query("clientmove clid=3 cid=1"), kOk);
}

// A declared ban of the address refuses a connection as one made by banadd does; created defaults to
// the time the file is read, so a ban with a duration is in force.
TEST(PopulationFile, DeclaredBanOfTheAddressRefusesTheConnection) {
    // The ban is the whole file, so the server and channel are defaults. The test connects over
    // the loopback address, which is the one banned.
    VirtualServer server(ParsePopulation("ban ip=127.0.0.1 duration=600\n"));
    TestClient refused(server.Port());
    std::string received;
    // Reads until the server closes the connection, so received holds everything that was sent
    // before the close.
    EXPECT_EQ(refused.ReadToEnd(received), TestClient::End::kClosed);
    // The match stops just before the remaining time, since that depends on how long the test took
    // to connect.
    EXPECT_NE(received.find("error id=3329 msg=connection\\sfailed,\\syou\\sare\\sbanned "
                            "extra_msg=you\\smay\\sretry\\sin\\s"),
              std::string::npos)
        << received;
}

}  // namespace quorin::sim::population_file_test

/*
 * Starts a simulated server inside the test process, sends it permission commands and compares the
 * replies text for text, or field for field when the library does the asking. Grants go in through
 * the add commands, and their effect is then seen in the permission lists or in whether a move,
 * kick or registration is refused. PermServer supplies the server and PermSession a logged-in
 * connection to it. The server has to outlive its sessions' queries, and state lasts as long as
 * one server object, so tests that need a clean permission table build a new one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Population.h"
#include "TestClient.h"
#include "VirtualServer.h"
#include "query/QuorinTS3A.h"

// The simulator's permissions: assignments kept per holder, the table as the library reads it,
// and the rights worked out from them deciding moves, kicks and event registration.
namespace quorin {
namespace permission_commands_test {

using sim::VirtualServer;

// Demo population: Jürgen clid 3 (cldbid 12, server groups 6 and 8, channel group 5) and Tom
// clid 10 (cldbid 19, server group 7), both in the Lobby (cid 1); "bot" has only the rights of
// Guest Server Query.
std::unique_ptr<VirtualServer> PermServer() {
    sim::Population population = sim::DemoPopulation();
    sim::QueryLogin bot{"bot", "pw"};
    bot.guestQueryRights = true;
    // Added next to the logins the demo population brings, so serveradmin stays usable for making
    // grants while bot tries what it lacks.
    population.logins.push_back(bot);
    return std::make_unique<VirtualServer>(std::move(population));
}

// Connects, takes the greeting off the line, logs in and selects virtual server 1, in that order,
// since permission commands are refused before the login and again before a server is selected.
// The checks are EXPECT, so a failed login is reported but the session is still returned and later
// queries run on it. The login name doubles as the nickname and goes into the command unescaped,
// so it must hold no spaces or other characters the protocol escapes.
std::unique_ptr<TestClient> PermSession(const VirtualServer& server, const std::string& login = "serveradmin",
                                        const std::string& password = std::string(sim::kDefaultPassword)) {
    auto client = std::make_unique<TestClient>(server.Port());
    client->ReadGreeting();
    EXPECT_EQ(client->Query("login " + login + " " + password), kOk);
    EXPECT_EQ(client->Query("use sid=1 client_nickname=" + login), kOk);
    return client;
}

// Builds the complete reply with its closing line end, because the tests compare whole strings.
// The id is that of the power the invoker falls short of: a move refused over a raised
// i_client_needed_move_power still names 110, which is i_client_move_power.
std::string Refused(int permid) {
    return "error id=2568 msg=insufficient\\sclient\\spermissions failed_permid=" + std::to_string(permid) + "\n\r";
}

// Each kind of holder: a grant shows in its list, with the pairs that name the holder opening
// the first row, by id and by name; deleting it leaves the list as it was.
TEST(PermissionCommands, AssignmentsOfEveryHolderAreListedAndDeleted) {
    // The kind is the prefix of three commands: "channel" gives channelpermlist, channeladdperm
    // and channeldelperm. The target is written exactly as the list echoes it, because it is also
    // matched against the start of the reply.
    struct Case {
        std::string kind;
        std::string target;
        std::string flags;  // the flags the command of this kind takes
        std::string row;    // the row the grant adds to the list with -permsid
    };
    const std::vector<Case> cases = {
        {"servergroup", "sgid=8", " permnegated=1 permskip=1",
         "permsid=b_client_ban_create permvalue=7 permnegated=1 permskip=1"},
        {"channelgroup", "cgid=8", "", "permsid=b_client_ban_create permvalue=7 permnegated=0 permskip=0"},
        {"channel", "cid=12", "", "permsid=b_client_ban_create permvalue=7 permnegated=0 permskip=0"},
        {"client", "cldbid=13", " permskip=1", "permsid=b_client_ban_create permvalue=7 permnegated=0 permskip=1"},
        {"channelclient", "cid=12 cldbid=13", "", "permsid=b_client_ban_create permvalue=7 permnegated=0 permskip=0"},
    };
    auto server = PermServer();
    auto client = PermSession(*server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string list = c.kind + "permlist " + c.target;
        // Groups already have permissions of their own, and a holder without any answers with an
        // error line, so the starting list is recorded rather than assumed empty.
        const std::string before = client->Query(list + " -permsid");
        EXPECT_EQ(client->Query(c.kind + "addperm " + c.target + " permsid=b_client_ban_create permvalue=7" + c.flags),
                  kOk);
        const std::string named = client->Query(list + " -permsid");
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test: the holder's pairs must open the reply, directly followed by the first
        // permission.
        EXPECT_EQ(named.rfind(c.target + " permsid=", 0), 0u) << named;
        EXPECT_NE(named.find(c.row), std::string::npos) << named;
        // Without -permsid the same grant is listed by number: b_client_ban_create is 118. It was
        // added by name and is deleted by number below, so both ways of naming it must reach the
        // same assignment.
        EXPECT_NE(client->Query(list).find("permid=118 permvalue=7"), std::string::npos);
        EXPECT_EQ(client->Query(c.kind + "delperm " + c.target + " permid=118"), kOk);
        EXPECT_EQ(client->Query(list + " -permsid"), before);
    }
    // A holder with nothing assigned lists as an empty result; the whole line of one that has two.
    EXPECT_EQ(client->Query("channelclientpermlist cid=12 cldbid=13"),
              "error id=1281 msg=database\\sempty\\sresult\\sset\n\r");
    // 127 is sent before 99, but the list below shows 99 first, so rows come in order of id and
    // not of assignment. Neither entry gives flags, and both read back as 0.
    EXPECT_EQ(client->Query("channelclientaddperm cid=12 cldbid=13 permid=127 permvalue=30|permid=99 permvalue=1"),
              kOk);
    EXPECT_EQ(client->Query("channelclientpermlist cid=12 cldbid=13"),
              std::string("cid=12 cldbid=13 permid=99 permvalue=1 permnegated=0 permskip=0|permid=127 permvalue=30 "
                          "permnegated=0 permskip=0\n\r") +
                  kOk);
}

// The rules a right is worked out by, seen through the command that needs it: clientmove of
// Jürgen (needed move power 75 from Server Admin) by serveradmin (move power 100) unless said
// otherwise. A refused command changes nothing.
TEST(PermissionCommands, ClientAndChannelValuesOverGroupsDecideWhatIsRefused) {
    // The cases fill these members by position, so their order matters. The login comes last
    // because it is the one most cases leave out, which makes serveradmin the invoker.
    struct Case {
        std::string name;
        std::vector<std::string> grants;
        std::string command = "clientmove clid=3 cid=12";
        std::string reply;
        std::string login = "serveradmin";
    };
    const std::string moveJuergen = "clientmove clid=3 cid=12";
    // The leading space lets this follow any holder, and the trailing equals sign lets a case
    // append its value straight away, with further flags after it.
    const std::string needed = " permsid=i_client_needed_move_power permvalue=";
    // A move passes when the power reaches the needed value: 100 against 75 goes through, 100
    // against 101 is refused. With group 6 at 75 and group 8 at 101 the highest, 101, counts, but
    // once the 101 is negated the lowest, 75, does. In the channel client cases 101 replaces the
    // client's 50 and refuses the move, unless the client's value has skip set, which leaves 50
    // standing. Taking a power away from group 2 strips serveradmin of it, and a missing power is
    // refused as well.
    const std::vector<Case> cases = {
        {"group values as they are", {}, moveJuergen, kOk},
        {"the highest server group counts",
         {"servergroupaddperm sgid=8" + needed + "101 permnegated=0 permskip=0"},
         moveJuergen,
         Refused(110)},
        {"a negated one makes the lowest count",
         {"servergroupaddperm sgid=8" + needed + "101 permnegated=1 permskip=0"},
         moveJuergen,
         kOk},
        {"the client's own value over its groups",
         {"clientaddperm cldbid=12" + needed + "101 permskip=0"},
         moveJuergen,
         Refused(110)},
        {"the channel group over the server groups",
         {"channelgroupaddperm cgid=5" + needed + "101"},
         moveJuergen,
         Refused(110)},
        {"the channel client value over the client's",
         {"clientaddperm cldbid=12" + needed + "50 permskip=0",
          "channelclientaddperm cid=1 cldbid=12" + needed + "101"},
         moveJuergen,
         Refused(110)},
        {"skip keeps the channel values out",
         {"clientaddperm cldbid=12" + needed + "50 permskip=1",
          "channelclientaddperm cid=1 cldbid=12" + needed + "101"},
         moveJuergen,
         kOk},
        {"groups by their auto update type",
         {"servergroupautoaddperm sgtype=10" + needed + "101 permnegated=0 permskip=0"},
         moveJuergen,
         Refused(110)},
        {"no move power at all",
         {"servergroupdelperm sgid=2 permsid=i_client_move_power"},
         "clientmove clid=10 cid=12",
         Refused(110)},
        {"a guest query login", {}, "clientmove clid=10 cid=12", Refused(110), "bot"},
        {"kick from the server",
         {"clientaddperm cldbid=19 permsid=i_client_needed_kick_from_server_power permvalue=101 permskip=0"},
         "clientkick reasonid=5 clid=10",
         Refused(104)},
        {"kick from the channel",
         {"servergroupdelperm sgid=2 permsid=i_client_kick_from_channel_power"},
         "clientkick reasonid=4 clid=10",
         Refused(106)},
        {"event registration",
         {"servergroupdelperm sgid=2 permsid=b_virtualserver_notify_register"},
         "servernotifyregister event=server",
         Refused(43)},
        {"event registration of a guest query login", {}, "servernotifyregister event=server", Refused(43), "bot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, as the grants of one would otherwise shift the values the
        // next is worked out from.
        auto server = PermServer();
        auto admin = PermSession(*server);
        // The admin is already logged in when the grants are made. The cases that remove a
        // permission from group 2 therefore also show that rights are worked out when a command
        // arrives and not fixed at login.
        for (const std::string& grant : c.grants) EXPECT_EQ(admin->Query(grant), kOk) << grant;
        // For serveradmin the session that made the grants is handed over, leaving admin null, so
        // admin must not be used below this line. For bot a second connection is opened and the
        // admin's stays up beside it.
        auto invoker = c.login == "serveradmin" ? std::move(admin) : PermSession(*server, c.login, "pw");
        EXPECT_EQ(invoker->Query(c.command), c.reply);
        // Both possible targets must still be in the Lobby, which for a refused kick also shows
        // that the client has not been removed.
        if (c.reply != kOk) {
            EXPECT_EQ(server->ChannelOf(3), 1);
            EXPECT_EQ(server->ChannelOf(10), 1);
        }
    }
}

TEST(PermissionCommands, RefusalsNameWhatIsWrong) {
    auto server = PermServer();
    // Takes the steps PermSession does in one go one at a time, to meet the refusal before the
    // login (518) and the one after it but before a server is selected (1024).
    TestClient guest(server->Port());
    guest.ReadGreeting();
    EXPECT_EQ(guest.Query("permissionlist"), "error id=518 msg=not\\slogged\\sin\n\r");
    EXPECT_EQ(guest.Query("login serveradmin " + std::string(sim::kDefaultPassword)), kOk);
    EXPECT_EQ(guest.Query("channelpermlist cid=1"), "error id=1024 msg=invalid\\sserverID\n\r");

    auto client = PermSession(*server);
    // One session runs all of these in order. The two lists expected to be empty depend on the
    // demo population assigning nothing there and on the refused clientaddperm before them having
    // stored nothing. A missing permvalue gives 1539, while an sgid that is not a number gives
    // 1538. In permidgetbyname one unknown name fails the whole command, though the first name is
    // known.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"permget permsid=b_no_such_right", "error id=2562 msg=invalid\\spermID\n\r"},
        {"permidgetbyname permsid=b_client_info_view|permsid=b_no_such_right",
         "error id=2562 msg=invalid\\spermID\n\r"},
        {"servergroupaddperm sgid=8 permid=9999 permvalue=1 permnegated=0 permskip=0",
         "error id=2562 msg=invalid\\spermID\n\r"},
        {"channeladdperm cid=99 permsid=b_client_info_view permvalue=1", "error id=768 msg=invalid\\schannelID\n\r"},
        {"clientaddperm cldbid=13 permsid=b_client_info_view permskip=0",
         "error id=1539 msg=parameter\\snot\\sfound\n\r"},
        {"servergroupaddperm sgid=x permid=1 permvalue=1", "error id=1538 msg=invalid\\sparameter\n\r"},
        {"clientpermlist cldbid=13", "error id=1281 msg=database\\sempty\\sresult\\sset\n\r"},
        {"permfind permsid=i_ft_needed_file_upload_power", "error id=1281 msg=database\\sempty\\sresult\\sset\n\r"},
    };
    for (const auto& [command, reply] : cases) EXPECT_EQ(client->Query(command), reply) << command;
    // A refused add assigns none of its permissions.
    EXPECT_EQ(client->Query("clientaddperm cldbid=13 permid=99 permvalue=1 permskip=0|permid=9999 permvalue=1"),
              "error id=2562 msg=invalid\\spermID\n\r");
    EXPECT_EQ(client->Query("clientpermlist cldbid=13"), "error id=1281 msg=database\\sempty\\sresult\\sset\n\r");
}

// The library's own methods against the simulator: the table in both formats, lookups, and a
// grant that makes a move fail with the missing permission named through permget.
TEST(PermissionCommands, LibraryReadsTheTableAndNamesTheMissingPermission) {
    auto server = PermServer();
    TQuorinTS3 client("127.0.0.1", server->Port(), false);
    client.Login("serveradmin", std::string(sim::kDefaultPassword));
    client.Use(1);

    TPermissionListResponse list;
    client.PermissionList(true, list);
    // Each number is the id of the last permission in its group, so the first group is 1 to 21 and
    // the second 22 to 52. The last one, 152, equals the length of the table.
    EXPECT_EQ(list.group_id_end, (std::vector<std::int64_t>{21, 52, 68, 93, 138, 152}));
    // ASSERT stops the test here if the table is short, because the lines below index into it. Ids
    // count from 1 and positions from 0, hence id 43 at index 42.
    ASSERT_EQ(list.permid.size(), 152u);
    EXPECT_EQ(list.permname[0], "b_serverinstance_help_view");
    EXPECT_EQ(list.permdesc[0], "Retrieve information about ServerQuery commands");
    EXPECT_EQ(list.permid[42], 43);
    EXPECT_EQ(list.permname[42], "b_virtualserver_notify_register");
    // The same response object is passed again, so the empty group list also shows that values of
    // the earlier call do not linger in it.
    client.PermissionList(false, list);
    EXPECT_TRUE(list.group_id_end.empty());
    EXPECT_EQ(list.permid.size(), 152u);

    TPermIDGetByNameResponse ids;
    // Asked for with the higher id first, so a reply sorted by id would fail: the answers must
    // keep the order of the question.
    client.PermIDGetByName(std::vector<std::string>{"i_client_move_power", "b_serverinstance_info_view"}, ids);
    EXPECT_EQ(ids.permid, (std::vector<std::int64_t>{110, 3}));
    EXPECT_EQ(ids.permsid, (std::vector<std::string>{"i_client_move_power", "b_serverinstance_info_view"}));

    TPermGetResponse own;
    client.PermGet("i_client_move_power", own);
    EXPECT_EQ(own.permid, 110);
    EXPECT_EQ(own.permvalue, 100);

    // Database id 13 belongs to clid 4, the client moved below. A needed value of 101 is one above
    // the 100 that PermGet has just reported for this login.
    client.ClientAddPerm(13, "i_client_needed_move_power", 101, false);
    TPermOverviewResponse overview;
    client.PermOverview(1, 13, "i_client_needed_move_power", overview);
    EXPECT_EQ(overview.t, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(overview.id1, (std::vector<std::int64_t>{13}));
    EXPECT_EQ(overview.v, (std::vector<std::int64_t>{101}));
    TPermFindResponse found;
    client.PermFind("i_client_needed_move_power", found);
    // Type 0 is a server group and type 1 a client, so the rows are group 6, which had the
    // permission from the start, and the grant just made to 13.
    EXPECT_EQ(found.t, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(found.id1, (std::vector<std::int64_t>{6, 13}));
    try {
        client.ClientMove(4, 12, "");
        // Reached when no exception is thrown; without it a move that wrongly succeeded would pass
        // unnoticed.
        ADD_FAILURE() << "the move of Red Fox went through";
    } catch (const TTS3Error& e) {
        EXPECT_EQ(e.Error.id, TErrorId::InsufficientClientPermissions);
        EXPECT_EQ(e.Error.failed_permid, 110);
        EXPECT_EQ(e.Error.failed_perm, "#110 (i_client_move_power)");
    }
    EXPECT_EQ(server->ChannelOf(4), 1);

    // The reset takes the grant back and hands out a key for Server Admin.
    std::string token;
    client.PermReset(token);
    EXPECT_EQ(token.size(), 40u);
    // The very move refused above goes through now, which shows that the reset removed the value
    // of 101.
    client.ClientMove(4, 12, "");
    EXPECT_EQ(server->ChannelOf(4), 12);
    // No reply is compared here: an exception from the library would fail the test, so returning
    // normally is the check that the key is accepted.
    client.PrivilegeKeyUse(token);
}

}  // namespace permission_commands_test
}  // namespace quorin

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Population.h"
#include "TestClient.h"
#include "VirtualServer.h"

namespace quorin {
namespace group_commands_test {

using sim::DemoPopulation;
using sim::ParsePopulation;
using sim::VirtualServer;

using Steps = std::vector<std::pair<std::string, std::string>>;

// A session logged in as serveradmin on server 1 that runs {command, whole reply} tables.
class GroupSession {
public:
    explicit GroupSession(const VirtualServer& server, const std::string& password = "demo-pass")
        : client_(server.Port()) {
        client_.ReadGreeting();
        EXPECT_EQ(client_.Query("login serveradmin " + password), kOk);
        EXPECT_EQ(client_.Query("use sid=1"), kOk);
    }
    void Expect(const Steps& steps) {
        for (const auto& [command, reply] : steps) EXPECT_EQ(client_.Query(command), reply) << command;
    }
    std::string Query(const std::string& command) { return client_.Query(command); }

private:
    TestClient client_;
};

std::string Reply(const std::string& data) { return data + "\n\r" + kOk; }
std::string GroupError(int id, const std::string& escapedMessage) {
    return "error id=" + std::to_string(id) + " msg=" + escapedMessage + "\n\r";
}
const std::string kEmpty = GroupError(1281, "database\\sempty\\sresult\\sset");
const std::string kInvalidGroup = GroupError(2560, "invalid\\sgroupID");

// The client_servergroups and client_channel_group_id clientlist -groups shows for a nickname.
std::string GroupsShown(GroupSession& session, const std::string& escapedNickname) {
    std::string list = session.Query("clientlist -groups");
    std::size_t at = list.find("client_nickname=" + escapedNickname + " ");
    if (at == std::string::npos) return "missing";
    std::size_t from = list.find("client_servergroups=", at);
    std::size_t to = list.find(" client_channel_group_inherited_channel_id", from);
    return list.substr(from, to - from);
}

TEST(GroupCommands, DemoGroupsAgreeWithTheClientsGroupIds) {
    VirtualServer server(DemoPopulation());
    GroupSession admin(server);
    std::string row = " iconid=0 savedb=0 sortid=0 namemode=0 n_modifyp=0 n_member_addp=0 n_member_removep=0";
    std::string regular = " iconid=0 savedb=1 sortid=0 namemode=0 n_modifyp=0 n_member_addp=0 n_member_removep=0";
    admin.Expect({
        {"servergrouplist",
         Reply("sgid=1 name=Guest\\sServer\\sQuery type=2" + row + "|sgid=2 name=Admin\\sServer\\sQuery type=2" + row +
               "|sgid=3 name=Server\\sAdmin type=0" + row + "|sgid=4 name=Normal type=0" + row +
               "|sgid=5 name=Guest type=0" + row + "|sgid=6 name=Server\\sAdmin type=1" + regular +
               "|sgid=7 name=Normal type=1" + regular + "|sgid=8 name=Guest type=1" + regular)},
        // Jürgen (cldbid 12) is Server Admin and Guest, Tom (19) Normal.
        {"servergroupclientlist sgid=6 -names",
         Reply("cldbid=12 client_nickname=Jürgen client_unique_identifier=rQ2k9TfVxQ0bL3mJcS1uN8eYw4A=")},
        {"servergroupclientlist sgid=7", Reply("cldbid=19")},
        {"servergroupsbyclientid cldbid=12", Reply("name=Server\\sAdmin sgid=6 cldbid=12|name=Guest sgid=8 cldbid=12")},
        {"channelgroupclientlist cgid=5", Reply("cid=1 cldbid=12 cgid=5")},
        {"channelgroupclientlist cid=12 cgid=8", Reply("cid=12 cldbid=15 cgid=8|cid=12 cldbid=16 cgid=8")},
        {"channelgroupclientlist cldbid=999", kEmpty},
        {"servergroupclientlist sgid=3", kEmpty},
        {"servergroupclientlist sgid=99", kInvalidGroup},
        {"servergroupsbyclientid cldbid=999", kEmpty},
    });
    std::string channelGroups = admin.Query("channelgrouplist");
    EXPECT_EQ(channelGroups.substr(0, 29), "cgid=1 name=Channel\\sAdmin ty");
    EXPECT_NE(channelGroups.find("|cgid=8 name=Guest type=1"), std::string::npos) << channelGroups;
}

TEST(GroupCommands, ServerGroupsAreCreatedFilledAndDeletedAsTheClientsShow) {
    VirtualServer server(DemoPopulation());
    GroupSession admin(server);
    admin.Expect({
        {"servergroupadd name=Moderators", Reply("sgid=9")},
        {"servergroupadd name=Moderators type=1", GroupError(1282, "database\\sduplicate\\sentry")},
        {"servergroupadd name=Moderators type=0", Reply("sgid=10")},
        {"servergroupadd name=X type=3", GroupError(1538, "invalid\\sparameter")},
        {"servergroupadd type=1", GroupError(1539, "parameter\\snot\\sfound")},
        {"servergrouprename sgid=9 name=Mods", kOk},
        {"servergrouprename sgid=9 name=Normal", GroupError(1282, "database\\sduplicate\\sentry")},
        {"servergrouprename sgid=99 name=Y", kInvalidGroup},
        {"servergroupaddclient sgid=9 cldbid=13", kOk},
        {"servergroupaddclient sgid=9 cldbid=13", GroupError(2561, "duplicate\\sentry")},
        {"servergroupaddclient sgid=9 cldbid=9999", kEmpty},
        {"servergroupaddclient sgid=99 cldbid=13", kInvalidGroup},
        {"servergroupsbyclientid cldbid=13", Reply("name=Guest sgid=8 cldbid=13|name=Mods sgid=9 cldbid=13")},
    });
    EXPECT_EQ(GroupsShown(admin, "Red\\sFox"), "client_servergroups=8,9 client_channel_group_id=8");
    admin.Expect({
        {"servergroupdel sgid=9 force=0", GroupError(2567, "group\\sis\\snot\\sempty")},
        {"servergroupdel sgid=8 force=1", GroupError(2564, "access\\sto\\sdefault\\sgroup\\sis\\sforbidden")},
        {"servergroupdel sgid=99 force=1", kInvalidGroup},
        // A copy into a new group takes no members; into an existing one it names no group.
        {"servergroupcopy ssgid=9 tsgid=0 name=Mods\\s2 type=1", Reply("sgid=11")},
        {"servergroupclientlist sgid=11", kEmpty},
        {"servergroupcopy ssgid=9 tsgid=7 name=ignored type=1", kOk},
        {"servergroupcopy ssgid=99 tsgid=0 name=Z type=1", kInvalidGroup},
        {"servergroupclientlist sgid=7", Reply("cldbid=19")},
        {"servergroupdel sgid=9 force=1", kOk},
        {"servergroupdelclient sgid=8 cldbid=13", kOk},
        {"servergroupdelclient sgid=8 cldbid=13", GroupError(2563, "empty\\sresult\\sset")},
    });
    // In no group at all, a client shows the default server group.
    EXPECT_EQ(GroupsShown(admin, "Red\\sFox"), "client_servergroups=8 client_channel_group_id=8");
    std::string list = admin.Query("servergrouplist");
    EXPECT_EQ(list.find("name=Mods "), std::string::npos) << list;
    EXPECT_NE(list.find("|sgid=7 name=Normal type=1"), std::string::npos) << list;

    // The groups are the server's, not the session's.
    GroupSession other(server);
    other.Expect({{"servergroupsbyclientid cldbid=13", kEmpty}});
}

TEST(GroupCommands, ChannelGroupsAreSetPerChannelAndFilteredByEachKey) {
    VirtualServer server(DemoPopulation());
    GroupSession admin(server);
    admin.Expect({
        {"channelgroupadd name=Helpers", Reply("cgid=9")},
        {"channelgroupadd name=Helpers", GroupError(1282, "database\\sduplicate\\sentry")},
        {"setclientchannelgroup cgid=9 cid=1 cldbid=13", kOk},
        {"setclientchannelgroup cgid=6 cid=5 cldbid=13", kOk},
        {"setclientchannelgroup cgid=1 cid=1 cldbid=13", kInvalidGroup},  // a template
        {"setclientchannelgroup cgid=9 cid=99 cldbid=13", GroupError(768, "invalid\\schannelID")},
        {"setclientchannelgroup cgid=9 cid=1 cldbid=9999", kEmpty},
        {"setclientchannelgroup cgid=9 cid=1", GroupError(1539, "parameter\\snot\\sfound")},
        {"channelgroupclientlist cldbid=13", Reply("cid=1 cldbid=13 cgid=9|cid=5 cldbid=13 cgid=6")},
        {"channelgroupclientlist cgid=9", Reply("cid=1 cldbid=13 cgid=9")},
        {"channelgroupclientlist cid=5 cldbid=13", Reply("cid=5 cldbid=13 cgid=6")},
        {"channelgroupclientlist cid=5 cgid=9", kEmpty},
        {"channelgrouprename cgid=9 name=Assistants", kOk},
        {"channelgroupcopy scgid=9 tcgid=0 name=Assistants\\s2 type=1", Reply("cgid=10")},
        {"channelgroupdel cgid=10 force=0", kOk},
        {"channelgroupdel cgid=8 force=1", GroupError(2564, "access\\sto\\sdefault\\sgroup\\sis\\sforbidden")},
    });
    // Red Fox sits in Lobby (cid 1): its channel group there shows, the one in Gaming does not.
    EXPECT_EQ(GroupsShown(admin, "Red\\sFox"), "client_servergroups=8 client_channel_group_id=9");
    std::string list = admin.Query("channelgrouplist");
    EXPECT_NE(list.find("|cgid=9 name=Assistants type=1"), std::string::npos) << list;
    admin.Expect({
        {"channelgroupdel cgid=9 force=0", GroupError(2567, "group\\sis\\snot\\sempty")},
        {"channelgroupdel cgid=9 force=1", kOk},
        {"channelgroupclientlist cldbid=13", Reply("cid=5 cldbid=13 cgid=6")},
    });
    EXPECT_EQ(GroupsShown(admin, "Red\\sFox"), "client_servergroups=8 client_channel_group_id=8");
}

TEST(GroupCommands, PopulationFileDeclaresGroupsAndRefusalsComeBeforeAnyChange) {
    VirtualServer server(
        ParsePopulation("channel cid=1 name=Lobby\n"
                        "channel cid=2 name=Ops\n"
                        "servergroup sgid=6 name=Admins\n"
                        "servergroup sgid=8 name=Guest members=200\n"
                        "channelgroup cgid=8 name=Guest\n"
                        "channelgroup cgid=5 name=Owner\n"
                        "channelgroupmember cid=2 cldbid=200 cgid=5\n"
                        "client clid=2 cid=1 nickname=Ada dbid=101 servergroups=6\n"
                        "login name=serveradmin password=pw\n"));
    GroupSession admin(server, "pw");
    const std::string row = " iconid=0 savedb=1 sortid=0 namemode=0 n_modifyp=0 n_member_addp=0 n_member_removep=0";
    admin.Expect({
        {"servergrouplist", Reply("sgid=6 name=Admins type=1" + row + "|sgid=8 name=Guest type=1" + row)},
        {"servergroupclientlist sgid=6 -names", Reply("cldbid=101 client_nickname=Ada client_unique_identifier=" +
                                                      std::string(sim::MakeUniqueIdentifier(1000003ull + 2)))},
        {"servergroupclientlist sgid=8", Reply("cldbid=200")},
        {"channelgroupclientlist cid=2", Reply("cid=2 cldbid=200 cgid=5")},
        // An offline member can be given a group, but shows no name.
        {"servergroupaddclient sgid=6 cldbid=200", kOk},
        {"servergroupclientlist sgid=6 -names", Reply("cldbid=101 client_nickname=Ada client_unique_identifier=" +
                                                      std::string(sim::MakeUniqueIdentifier(1000003ull + 2)) +
                                                      "|cldbid=200 client_nickname client_unique_identifier")},
    });
    EXPECT_THROW(ParsePopulation("servergroup sgid=1 name=A\nservergroup sgid=1 name=B\n"), std::runtime_error);
    EXPECT_THROW(ParsePopulation("channelgroupmember cid=1 cldbid=2 cgid=77\n"), std::runtime_error);

    TestClient guest(server.Port());
    guest.ReadGreeting();
    EXPECT_EQ(guest.Query("servergroupadd name=X"), GroupError(518, "not\\slogged\\sin"));
    EXPECT_EQ(guest.Query("login serveradmin pw"), kOk);
    EXPECT_EQ(guest.Query("servergrouplist"), GroupError(1024, "invalid\\sserverID"));
    EXPECT_EQ(guest.Query("servergroupfrobnicate"), GroupError(256, "command\\snot\\sfound"));
}

}  // namespace group_commands_test
}  // namespace quorin

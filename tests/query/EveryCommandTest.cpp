// Every command word the library sends reaches a handler of the live simulator: none is answered
// "command not found" (256), and each gets an answer. Each goes out through the library's own
// method, with arguments that fit the demo population; whether the simulator then carries it out
// or refuses it (an id that does not exist, say) is for the tests of its area.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LiveServer.h"
#include "query/QuorinTS3A.h"

namespace quorin {
namespace every_command_test {

using namespace testing;

// Pairs the command words of the query protocol with calls that send them, then plays the whole
// table through one logged-in client against a simulator started in the same process. The table is
// built once and run from top to bottom on that single session, so an entry can rely on what
// earlier ones left behind: a snapshot text, a temporary password, the login itself. Refusals are
// caught entry by entry and sorted by error id, which lets the run reach the end and name the
// unknown words together. After each call the client's last command is held against the table's
// word.
struct TCommandCall {
    // Has to be spelled exactly as the library sends it, because the test compares it with the
    // client's LastCommand. It also labels failures and is what lands in the set of unknown words.
    // The entries use string literals, so the bare pointer stays valid after the table is built.
    const char* word;
    // Takes the client by reference so that the entries act on one shared session. The void
    // signature drops whatever the library method returns; an entry that needs a result later must
    // store it itself, as serversnapshotcreate does. std::function lets lambdas with and without
    // captures sit in the same table.
    std::function<void(TQuorinTS3&)> call;
};

// In an order in which each leaves the session able to send the next: what ends or changes the
// session (logout, quit) comes last, and what deletes or stops names ids the demo does not have.
std::vector<TCommandCall> EveryCommand() {
    using Client = TQuorinTS3;
    // Captured by value in permidgetbyname and permfind, since those lambdas run after this
    // function has returned. A capture by reference would dangle by then.
    const std::vector<std::string> permsid{"i_client_talk_power"};
    // Shared through a pointer because [=] copies its captures: with a plain string, the create
    // and deploy entries would hold separate copies and the deploy would not see the text. The
    // copied pointers also keep the string alive after this function returns. If the create call
    // throws, the string stays empty and the deploy sends it empty.
    auto snapshot = std::make_shared<std::string>();  // what serversnapshotcreate gave, deployed again
    // The order of the rows is the order of sending, so keep related rows in sequence when adding
    // one. For example, the temporary password "temp" is added, listed, then deleted; permissions
    // on group 7 are added, listed, then removed; /docs/a.txt is announced for upload before it is
    // renamed to /docs/b.txt and deleted under that name. Near the end, logout is followed by
    // login and use, which set the session up again before quit closes the list.
    return {
        {"version", [](Client& c) { c.Version(); }},
        {"hostinfo", [](Client& c) { c.HostInfo(); }},
        {"instanceinfo", [](Client& c) { c.InstanceInfo(); }},
        {"instanceedit", [](Client& c) { c.InstanceEdit("serverinstance_guest_serverquery_group", "1"); }},
        {"bindinglist", [](Client& c) { c.BindingList(); }},
        {"whoami", [](Client& c) { c.WhoAmI(); }},
        {"serverlist", [](Client& c) { c.ServerList(); }},
        {"serveridgetbyport", [](Client& c) { c.ServerIDGetByPort(9987); }},
        {"serverinfo", [](Client& c) { c.ServerInfo(); }},
        {"serverrequestconnectioninfo", [](Client& c) { c.ServerRequestConnectionInfo(); }},
        {"servertemppasswordadd", [](Client& c) { c.ServerTempPasswordAdd("temp", "for a guest", 60, 1, ""); }},
        {"servertemppasswordlist", [](Client& c) { c.ServerTempPasswordList(); }},
        {"servertemppassworddel", [](Client& c) { c.ServerTempPasswordDel("temp"); }},
        {"serveredit", [](Client& c) { c.ServerEdit("virtualserver_name", "Quorin Demo Server"); }},
        {"servercreate", [](Client& c) { c.ServerCreate({"virtualserver_name"}, {"Second"}); }},
        {"serverstart", [](Client& c) { c.ServerStart(99); }},
        {"serverstop", [](Client& c) { c.ServerStop(99); }},
        {"serverdelete", [](Client& c) { c.ServerDelete(99); }},
        {"serversnapshotcreate", [=](Client& c) { *snapshot = c.ServerSnapshotCreate(false); }},
        {"serversnapshotdeploy", [=](Client& c) { c.ServerSnapshotDeploy(*snapshot, false); }},
        {"servergrouplist", [](Client& c) { c.ServerGroupList(); }},
        {"servergroupadd", [](Client& c) { c.ServerGroupAdd("Helpers", std::uint8_t{1}); }},
        {"servergroupcopy", [](Client& c) { c.ServerGroupCopy(6, 0, "Copied", std::uint8_t{1}); }},
        {"servergrouprename", [](Client& c) { c.ServerGroupRename(999, "Renamed"); }},
        {"servergroupaddclient", [](Client& c) { c.ServerGroupAddClient(7, 3); }},
        {"servergroupdelclient", [](Client& c) { c.ServerGroupDelClient(7, 3); }},
        {"servergroupclientlist", [](Client& c) { c.ServerGroupClientList(6, true); }},
        {"servergroupsbyclientid", [](Client& c) { c.ServerGroupsByClientID(3); }},
        {"servergroupdel", [](Client& c) { c.ServerGroupDel(999, true); }},
        {"channellist", [](Client& c) { c.ChannelList(); }},
        {"channelinfo", [](Client& c) { c.ChannelInfo(1); }},
        {"channelfind", [](Client& c) { c.ChannelFind("Lobby"); }},
        {"channelcreate", [](Client& c) { c.ChannelCreate("Every Command"); }},
        {"channeledit", [](Client& c) { c.ChannelEdit(12, "channel_topic", "Weekly sync"); }},
        {"channelmove", [](Client& c) { c.ChannelMove(999, 0, 0); }},
        {"channeldelete", [](Client& c) { c.ChannelDelete(999, true); }},
        {"channelgrouplist", [](Client& c) { c.ChannelGroupList(); }},
        {"channelgroupadd", [](Client& c) { c.ChannelGroupAdd("Helpers", std::uint8_t{1}); }},
        {"channelgroupcopy", [](Client& c) { c.ChannelGroupCopy(5, 0, "Copied", std::uint8_t{1}); }},
        {"channelgrouprename", [](Client& c) { c.ChannelGroupRename(999, "Renamed"); }},
        {"channelgroupclientlist", [](Client& c) { c.ChannelGroupClientList(); }},
        {"setclientchannelgroup", [](Client& c) { c.SetClientChannelGroup(5, 1, 3); }},
        {"channelgroupdel", [](Client& c) { c.ChannelGroupDel(999, true); }},
        {"clientlist", [](Client& c) { c.ClientList(); }},
        {"clientinfo", [](Client& c) { c.ClientInfo(3); }},
        {"clientfind", [](Client& c) { c.ClientFind("Red"); }},
        {"clientedit", [](Client& c) { c.ClientEdit(3, "client_description", "regular"); }},
        {"clientdblist", [](Client& c) { c.ClientDBList(0, 25, true); }},
        {"clientdbinfo", [](Client& c) { c.ClientDBInfo(3); }},
        {"clientdbfind", [](Client& c) { c.ClientDBFind("Tom", false); }},
        {"clientdbedit", [](Client& c) { c.ClientDBEdit(3, "client_description", "regular"); }},
        {"clientgetids", [](Client& c) { c.ClientGetIDs("rQ2k9TfVxQ0bL3mJcS1uN8eYw4A="); }},
        {"clientgetdbidfromuid", [](Client& c) { c.ClientGetDBIDFromUID("rQ2k9TfVxQ0bL3mJcS1uN8eYw4A="); }},
        {"clientgetnamefromuid", [](Client& c) { c.ClientGetNameFromUID("rQ2k9TfVxQ0bL3mJcS1uN8eYw4A="); }},
        {"clientgetnamefromdbid", [](Client& c) { c.ClientGetNameFromDBID(3); }},
        {"clientsetserverquerylogin", [](Client& c) { c.ClientSetServerQueryLogin("every-command"); }},
        {"clientupdate", [](Client& c) { c.ClientUpdate("client_nickname", "Every Command"); }},
        {"clientmove", [](Client& c) { c.ClientMove(4, 12, ""); }},
        {"clientpoke", [](Client& c) { c.ClientPoke(4, "hello"); }},
        {"clientkick", [](Client& c) { c.ClientKick(999, std::uint8_t{4}, "bye"); }},
        {"clientdbdelete", [](Client& c) { c.ClientDBDelete(999); }},
        {"permissionlist", [](Client& c) { c.PermissionList(true); }},
        {"permidgetbyname", [=](Client& c) { c.PermIDGetByName(permsid); }},
        {"permoverview", [](Client& c) { c.PermOverview(1, 3); }},
        {"permfind", [=](Client& c) { c.PermFind(permsid); }},
        {"permget", [](Client& c) { c.PermGet("i_client_talk_power"); }},
        {"servergroupaddperm", [](Client& c) { c.ServerGroupAddPerm(7, "i_client_talk_power", 50, false, false); }},
        {"servergrouppermlist", [](Client& c) { c.ServerGroupPermList(7, true); }},
        {"servergroupdelperm", [](Client& c) { c.ServerGroupDelPerm(7, "i_client_talk_power"); }},
        {"servergroupautoaddperm",
         [](Client& c) { c.ServerGroupAutoAddPerm(std::uint8_t{30}, "i_client_talk_power", 50, false, false); }},
        {"servergroupautodelperm",
         [](Client& c) { c.ServerGroupAutoDelPerm(std::uint8_t{30}, "i_client_talk_power"); }},
        {"channelgroupaddperm", [](Client& c) { c.ChannelGroupAddPerm(5, "i_client_talk_power", 50); }},
        {"channelgrouppermlist", [](Client& c) { c.ChannelGroupPermList(5, true); }},
        {"channelgroupdelperm", [](Client& c) { c.ChannelGroupDelPerm(5, "i_client_talk_power"); }},
        {"channeladdperm", [](Client& c) { c.ChannelAddPerm(12, "i_channel_needed_join_power", 10); }},
        {"channelpermlist", [](Client& c) { c.ChannelPermList(12, true); }},
        {"channeldelperm", [](Client& c) { c.ChannelDelPerm(12, "i_channel_needed_join_power"); }},
        {"clientaddperm", [](Client& c) { c.ClientAddPerm(3, "i_client_talk_power", 60, false); }},
        {"clientpermlist", [](Client& c) { c.ClientPermList(3, true); }},
        {"clientdelperm", [](Client& c) { c.ClientDelPerm(3, "i_client_talk_power"); }},
        {"channelclientaddperm", [](Client& c) { c.ChannelClientAddPerm(12, 3, "i_client_talk_power", 60); }},
        {"channelclientpermlist", [](Client& c) { c.ChannelClientPermList(12, 3, true); }},
        {"channelclientdelperm", [](Client& c) { c.ChannelClientDelPerm(12, 3, "i_client_talk_power"); }},
        {"sendtextmessage", [](Client& c) { c.SendTextMessage(TTextMessageTarget::Server, 1, "hello"); }},
        {"gm", [](Client& c) { c.GM("hello, every server"); }},
        {"logadd", [](Client& c) { c.LogAdd(std::uint8_t{4}, "every command"); }},
        {"logview", [](Client& c) { c.LogView(std::uint8_t{10}, false, false, 0); }},
        {"privilegekeyadd", [](Client& c) { c.PrivilegeKeyAdd(false, 7, 0, "a key", ""); }},
        {"privilegekeylist", [](Client& c) { c.PrivilegeKeyList(); }},
        {"privilegekeyuse", [](Client& c) { c.PrivilegeKeyUse("no-such-key"); }},
        {"privilegekeydelete", [](Client& c) { c.PrivilegeKeyDelete("no-such-key"); }},
        {"messageadd", [](Client& c) { c.MessageAdd("rQ2k9TfVxQ0bL3mJcS1uN8eYw4A=", "Hello", "Welcome back"); }},
        {"messagelist", [](Client& c) { c.MessageList(); }},
        {"messageget", [](Client& c) { c.MessageGet(999); }},
        {"messageupdateflag", [](Client& c) { c.MessageUpdateFlag(999, true); }},
        {"messagedel", [](Client& c) { c.MessageDel(999); }},
        {"complainadd", [](Client& c) { c.ComplainAdd(4, "shouting"); }},
        {"complainlist", [](Client& c) { c.ComplainList(); }},
        {"complaindel", [](Client& c) { c.ComplainDel(4, 999); }},
        {"complaindelall", [](Client& c) { c.ComplainDelAll(4); }},
        {"banadd", [](Client& c) { c.BanAdd("203.0.113.7", "", "", 60, "example"); }},
        {"banlist", [](Client& c) { c.BanList(); }},
        {"bandel", [](Client& c) { c.BanDel(999); }},
        {"banclient", [](Client& c) { c.BanClient(999, 60, "example"); }},
        {"bandelall", [](Client& c) { c.BanDelAll(); }},
        {"ftlist", [](Client& c) { c.FtList(); }},
        {"ftcreatedir", [](Client& c) { c.FtCreateDir(1, "", "/docs"); }},
        {"ftgetfilelist", [](Client& c) { c.FtGetFileList(1, "/"); }},
        {"ftinitupload", [](Client& c) { c.FtInitUpload(std::uint16_t{1}, "/docs/a.txt", 1, 3, true, false); }},
        {"ftinitdownload", [](Client& c) { c.FtInitDownload(std::uint16_t{2}, "/docs/a.txt", 1, 0); }},
        {"ftgetfileinfo", [](Client& c) { c.FtGetFileInfo(1, "/docs/a.txt"); }},
        {"ftrenamefile", [](Client& c) { c.FtRenameFile(1, "/docs/a.txt", "/docs/b.txt"); }},
        {"ftdeletefile", [](Client& c) { c.FtDeleteFile(1, "/docs/b.txt"); }},
        {"ftstop", [](Client& c) { c.FtStop(999, true); }},
        {"custominfo", [](Client& c) { c.CustomInfo(3); }},
        {"customsearch", [](Client& c) { c.CustomSearch("forum_id", "%"); }},
        {"plugincmd", [](Client& c) { c.PluginCmd("example", "data", std::uint8_t{1}); }},
        {"clientsitereport", [](Client& c) { c.ClientSiteReport(); }},
        {"verifyserverpassword", [](Client& c) { c.VerifyServerPassword(); }},
        {"verifychannelpassword", [](Client& c) { c.VerifyChannelPassword(); }},
        {"dummy_connectfailed", [](Client& c) { c.DummyConnectFailed(); }},
        {"dummy_connectionlost", [](Client& c) { c.DummyConnectionLost(); }},
        {"dummy_newip", [](Client& c) { c.DummyNewIP(); }},
        {"connectioninfoautoupdate", [](Client& c) { c.ConnectionInfoAutoUpdate(); }},
        {"setconnectioninfo", [](Client& c) { c.SetConnectionInfo(); }},
        {"permreset", [](Client& c) { c.PermReset(); }},
        {"servernotifyregister", [](Client& c) { c.ServerNotifyRegister("server"); }},
        {"servernotifyunregister", [](Client& c) { c.ServerNotifyUnregister(); }},
        {"serverprocessstop", [](Client& c) { c.ServerProcessStop(); }},
        {"logout", [](Client& c) { c.Logout(); }},
        {"login", [](Client& c) { c.Login("serveradmin", LivePassword); }},
        {"use", [](Client& c) { c.Use(1); }},
        {"quit", [](Client& c) { c.Quit(); }},
    };
}

// One test covers the whole table instead of one per word, because the entries depend on each
// other's effects and on a common session.
TEST(EveryCommand, ReachesAHandlerOfTheLiveSimulator) {
    // Declared before the client, so it is destroyed after it and outlives the connection. The
    // password given to the population is the one the logins use, here and in the table's login
    // row.
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), sim::VirtualServerOptions{});
    // Connects over loopback to the port the server reports, so the test needs no fixed port
    // number.
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    // The LastCommand check below also runs after a refusal and expects the table's word there, so
    // no further command may go out in between.
    client.ResolvePermNames = false;  // a refusal is not followed by a lookup of its permission
    // Stands outside the try block: if the login or the following Use throws, the test ends there
    // as failed, before an entry has run.
    client.Login("serveradmin", LivePassword);
    // Selects virtual server 1, which the entries for channels, clients and groups work on.
    client.Use(1);
    // Collects words instead of failing at the first one, so a single run shows every word that
    // lacks a handler.
    std::set<std::string> notFound;
    // EveryCommand is called once, and its temporary vector lives until the loop ends. The two
    // snapshot entries therefore share one string.
    for (const TCommandCall& command : EveryCommand()) {
        // Adds the word to failures reported within this iteration, which would otherwise all
        // point at the same few lines.
        SCOPED_TRACE(command.word);
        // Inside the loop, so that a refusal ends only its own entry. Handlers are tried in order:
        // TTS3Error has to come first, or a refusal that also matched TQuorinError would be
        // reported as a missing answer.
        try {
            // Returning without an exception counts as reached; the result itself is not examined.
            command.call(client);
        } catch (const TTS3Error& e) {
            // Only this id marks a word as unknown. A refusal such as the one for message 999
            // carries another id, leaves the set as it is and so counts as reached.
            if (e.Error.id == TErrorId::CommandNotFound) notFound.insert(command.word);
        } catch (const TQuorinError& e) {
            // Records the failure without leaving the test, so the remaining entries are still
            // tried on the same client. Exceptions of other types are not caught here and end the
            // test.
            ADD_FAILURE() << "no answer: " << e.what();
        }
        // Guards the table itself: a row whose lambda called the wrong method could get a good
        // answer and hide that its own word was never sent. It runs after refusals too.
        EXPECT_EQ(client.LastCommand, command.word);
    }
    // Compares whole sets rather than testing for emptiness, so that a failure prints the words
    // concerned.
    EXPECT_EQ(notFound, std::set<std::string>{});
}

}  // namespace every_command_test
}  // namespace quorin

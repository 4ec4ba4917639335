/*
 * Drives one client through a table of command calls against a scripted server, with the
 * connection and its state carried over from step to step. Each step queues the server's answer,
 * makes the call, sorts what it returned or threw into an outcome, then checks that no reply is
 * still held and that exactly the expected line, or none, went out. A step that leaves something
 * behind can therefore also surface as a failure of a later one.
 */
#include <optional>

#include "../query/ClientFixture.h"
#include "FastClient.h"

namespace quorin {
namespace {

using namespace quorin::testing;

// Command methods of every area run back to back on the threaded client, errors included: after
// each one, whatever way it ended, no reply may still be held, and the next one must work.
class ThreadedCommands : public TClientFixture<TFastClient> {};

// How a call ended: a plain return, a TTS3Error, a TTS3FtInitError, or some other TQuorinError.
// Refused covers both calls stopped before sending and replies that arrived but could not be read;
// an empty line in the step tells the first kind apart.
enum class TOutcome { Ok, ServerError, FtRefused, Refused };

struct TStep {
    std::string line;  // the line the call sends ("" when it is refused before sending)
    std::function<void(TFastClient&)> call;
    // The defaults suit a command that succeeds without data, so such a step gives only line and
    // call.
    TOutcome outcome = TOutcome::Ok;
    std::string data = "";  // the reply's data line
};

// Carries no failed_permid on purpose: for an error with one, the client looks the permission up
// with an extra permget, which has no scripted answer here and would upset the count of one line
// per step.
const std::string ErrorLine = "error id=1538 msg=invalid\\sparameter";

TEST_F(ThreadedCommands, EveryAreaReleasesItsReplyOnEveryWayOut) {
    // The calls capture these by reference, so they must outlive the table. Their contents are not
    // checked, only how each call ends.
    TServerListResponse servers;
    TServerInfoResponse serverInfo;
    TChannelListResponse channels;
    TChannelGroupClientListResponse channelGroupClients;
    TClientListResponse clients;
    TGenericPermListResponse perms;
    TPermissionListResponse permissionList;
    TPermOverviewResponse overview;
    TLogViewResponse log;
    TPrivilegeKeyAddResponse key;
    TBanClientResponse ban;
    TFtInitUploadResponse upload;
    TFtGetFileInfoResponse fileInfo;
    TCustomInfoResponse custom;
    std::string snapshot;
    std::int64_t id = 0;

    const std::vector<TStep> steps = {
        {"serverlist -uid", [&](TFastClient& c) { c.ServerList(true, false, false, false, servers); }, TOutcome::Ok,
         "virtualserver_id=1 virtualserver_port=9987"},
        {"serverinfo", [&](TFastClient& c) { c.ServerInfo(serverInfo); }, TOutcome::ServerError},
        {"serversnapshotcreate", [&](TFastClient& c) { c.ServerSnapshotCreate(true, snapshot); }, TOutcome::Ok,
         "hash=abc|channel"},
        {"servergroupadd name=Mods type=1", [&](TFastClient& c) { c.ServerGroupAdd("Mods", 1, id); }, TOutcome::Ok,
         "sgid=13"},
        {"channellist -topic",
         [&](TFastClient& c) { c.ChannelList(true, false, false, false, false, false, channels); }, TOutcome::Ok,
         "cid=1 pid=0 channel_name=Lobby"},
        {"channelcreate channel_name=New", [&](TFastClient& c) { c.ChannelCreate("New"); }, TOutcome::Ok, "cid=20"},
        {"channelgroupclientlist cldbid=4",
         [&](TFastClient& c) { c.ChannelGroupClientList(std::int64_t{4}, channelGroupClients); }},
        {"clientlist",
         [&](TFastClient& c) {
             c.ClientList(false, false, false, false, false, false, false, false, false, false, clients);
         },
         TOutcome::Ok, "clid=1 cid=1 client_nickname=A"},
        {"clientmove cid=5 clid=3", [&](TFastClient& c) { c.ClientMove(std::int64_t{3}, 5, ""); },
         TOutcome::ServerError},
        {"clientdbedit cldbid=2 client_description=x",
         [&](TFastClient& c) { c.ClientDBEdit(2, "client_description", "x"); }},
        {"clientlist -groups",
         [&](TFastClient& c) {
             // The fifth flag is what adds -groups to the line.
             c.ClientList(false, false, false, false, true, false, false, false, false, false, clients);
         },
         TOutcome::Refused, "clid=1 client_servergroups=6,x"},  // unreadable group id: fails after the reply
        {"servergroupaddperm sgid=6 permid=9 permvalue=75 permnegated=0 permskip=1",
         [&](TFastClient& c) { c.ServerGroupAddPerm(6, std::int64_t{9}, 75, false, true); }},
        {"",
         [&](TFastClient& c) {
             // Two ids against one value: the lists do not pair up, so nothing is sent.
             c.ChannelAddPerm(3, std::vector<std::int64_t>{1, 2}, std::vector<std::int64_t>{1});
         },
         TOutcome::Refused},
        {"channelpermlist cid=3 -permsid", [&](TFastClient& c) { c.ChannelPermList(3, true, perms); }, TOutcome::Ok,
         "permsid=a permvalue=1"},
        {"permissionlist -new", [&](TFastClient& c) { c.PermissionList(true, permissionList); }, TOutcome::Ok,
         "group_id_end=10|permid=1 permname=a"},
        {"permoverview cid=3 cldbid=12 permid=0", [&](TFastClient& c) { c.PermOverview(3, 12, overview); }},
        {"logview limitcount=1", [&](TFastClient& c) { c.LogView(std::uint16_t{1}, log); }, TOutcome::Ok, "l=x"},
        {"privilegekeyadd tokentype=0 tokenid1=6 tokenid2=0 tokendescription=d",
         [&](TFastClient& c) { c.PrivilegeKeyAdd(6, "d", "", key); }, TOutcome::ServerError},
        {"banclient clid=5 time=60 banreason=spam", [&](TFastClient& c) { c.BanClient(5, 60, "spam", ban); }},
        {"ftinitupload clientftfid=1 name=\\/a.txt cid=5 cpw= size=10 overwrite=1 resume=0",
         [&](TFastClient& c) { c.FtInitUpload(1, "/a.txt", 5, 10, true, false, upload); }, TOutcome::FtRefused,
         "clientftfid=1 status=2054 msg=file\\salready\\sexists size=0"},
        {"",
         [&](TFastClient& c) {
             c.FtGetFileInfo(std::vector<std::int64_t>{1, 2}, {"pw"}, {"/a", "/b"}, fileInfo);
         },
         TOutcome::Refused},
        {"custominfo cldbid=7", [&](TFastClient& c) { c.CustomInfo(7, custom); }, TOutcome::Ok,
         "cldbid=7 ident=a value=b"},
        {"whoami",
         [&](TFastClient& c) {
             TWhoAmIResponse me;
             c.WhoAmI(me);
         }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.line.empty() ? "refused call" : step.line);
        // Lines accumulate over the whole test, so this count is also the index of the step's own
        // line: with 2 lines before, the step's line is Lines()[2].
        const std::size_t before = server.Lines().size();
        if (!step.line.empty()) {
            // Only ServerError steps get the error line. The other failures arise from the data in
            // front of an ok line, as with status=2054 for the upload.
            const std::string error = step.outcome == TOutcome::ServerError ? ErrorLine : OkLine;
            server.Expect(step.data.empty() ? Reply(Line(error)) : ReplyLines({step.data, error}));
        }
        try {
            step.call(*client);
            // Reached only when the call returned, so a step that should have failed is reported
            // here.
            EXPECT_EQ(step.outcome, TOutcome::Ok);
        } catch (const TTS3Error&) {
            EXPECT_EQ(step.outcome, TOutcome::ServerError);
        } catch (const TTS3FtInitError&) {
            EXPECT_EQ(step.outcome, TOutcome::FtRefused);
        } catch (const TQuorinError&) {
            // The base type comes last because the first matching handler wins; placed earlier, it
            // would also take the errors derived from it.
            EXPECT_EQ(step.outcome, TOutcome::Refused);
        }
        EXPECT_FALSE(client->HoldsReply());
        if (!step.line.empty()) {
            // Must stop the test on failure, since the next line indexes the entry waited for.
            ASSERT_TRUE(server.WaitForLines(before + 1, 2s));
            EXPECT_EQ(server.Lines()[before], step.line);
        }
        // Catches a refused call that sent something anyway, and a command that sent more than its
        // one line.
        EXPECT_EQ(server.Lines().size(), before + (step.line.empty() ? 0 : 1));
    }
}

}  // namespace
}  // namespace quorin

#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using ServerGroupCommands = TClientFixture<TQuorinTS3>;

// Builds a tuple of references, so EXPECT_EQ can compare a whole response at once without copying
// the vectors. A field missing from the tie is silently not compared. The tuple must not outlive
// its argument: passing a temporary works only inside a single expression, as the tests below do.
auto Tied(const TServerGroupListResponse& r) {
    return std::tie(r.sgid, r.name, r.type, r.iconid, r.savedb, r.sortid, r.namemode, r.n_modifyp, r.n_member_addp,
                    r.n_member_removep);
}
auto Tied(const TServerGroupClientListResponse& r) {
    return std::tie(r.cldbid, r.client_nickname, r.client_unique_identifier);
}
auto Tied(const TServerGroupsByClientIDResponse& r) { return std::tie(r.name, r.sgid, r.cldbid); }

TEST_F(ServerGroupCommands, SendTheirLines) {
    struct Case {
        // Takes the client as a parameter, so the table can be built apart from the client that
        // the loop passes in.
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    // These outputs only give the calls somewhere to write; their contents are not checked here.
    // The lambdas capture them by reference, so they must live until the loop has finished.
    TServerGroupListResponse groups;
    TServerGroupClientListResponse members;
    TServerGroupsByClientIDResponse ofClient;
    std::int64_t sgid = 0;
    // Lines are compared in full, so parameter order counts too. Text is escaped on the way out: a
    // space becomes \s, a pipe \p and a slash \/, which turns "Admins 2|x/y" into Admins\s2\px\/y.
    // The type 255 must go out as that number, not as a character or a negative value. The force
    // flag is written as 0 or 1, while the names flag adds -names or nothing.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ServerGroupList(groups); }, "servergrouplist"},
        {[&](TQuorinTS3& c) { c.ServerGroupAdd("Admins 2|x/y", 1, sgid); },
         "servergroupadd name=Admins\\s2\\px\\/y type=1"},
        {[&](TQuorinTS3& c) { c.ServerGroupAdd("G", 255, sgid); }, "servergroupadd name=G type=255"},
        {[](TQuorinTS3& c) { c.ServerGroupDel(5, false); }, "servergroupdel sgid=5 force=0"},
        {[](TQuorinTS3& c) { c.ServerGroupDel(5, true); }, "servergroupdel sgid=5 force=1"},
        {[&](TQuorinTS3& c) { c.ServerGroupCopy(1, 0, "Copy of 1", 2, sgid); },
         "servergroupcopy ssgid=1 tsgid=0 name=Copy\\sof\\s1 type=2"},
        {[](TQuorinTS3& c) { c.ServerGroupRename(7, "a b|c"); }, "servergrouprename sgid=7 name=a\\sb\\pc"},
        {[](TQuorinTS3& c) { c.ServerGroupAddClient(7, 12); }, "servergroupaddclient sgid=7 cldbid=12"},
        {[](TQuorinTS3& c) { c.ServerGroupDelClient(7, 12); }, "servergroupdelclient sgid=7 cldbid=12"},
        {[&](TQuorinTS3& c) { c.ServerGroupClientList(7, false, members); }, "servergroupclientlist sgid=7"},
        {[&](TQuorinTS3& c) { c.ServerGroupClientList(7, true, members); }, "servergroupclientlist sgid=7 -names"},
        {[&](TQuorinTS3& c) { c.ServerGroupsByClientID(12, ofClient); }, "servergroupsbyclientid cldbid=12"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(ServerGroupCommands, AddAndCopyHandBackTheNewGroupID) {
    std::int64_t sgid = 0;
    Sent([&] { client->ServerGroupAdd("G", 1, sgid); }, ReplyLines({"sgid=13", OkLine}));
    EXPECT_EQ(sgid, 13);
    Sent([&] { client->ServerGroupCopy(1, 0, "G", 1, sgid); }, ReplyLines({"sgid=14", OkLine}));
    EXPECT_EQ(sgid, 14);
    // This reply carries no sgid, so the 14 left by the previous call must be replaced by -1
    // instead of surviving as a stale ID.
    Sent([&] { client->ServerGroupCopy(1, 9, "G", 1, sgid); }, Ok());  // copied into an existing group
    EXPECT_EQ(sgid, -1);
}

TEST_F(ServerGroupCommands, ServerGroupListReadsEveryRow) {
    TServerGroupListResponse groups;
    // The adjacent literals join into one reply line whose pipe separates two rows. The second row
    // omits most keys, and each missing number must still add a -1 so that index 1 means the same
    // group in all vectors. Its type 258 is 256 + 2 and gives 2.
    Sent([&] { client->ServerGroupList(groups); },
         ReplyLines({"sgid=6 name=Server\\sAdmin type=1 iconid=300 savedb=1 sortid=0 namemode=0 n_modifyp=75 "
                     "n_member_addp=75 n_member_removep=75|"
                     "sgid=8 name=Guest type=258 savedb=2",
                     OkLine}));
    // A type above 255 keeps its low 8 bits; a savedb other than 1 is false.
    const TServerGroupListResponse expected{.sgid = {6, 8},
                                            .name = {"Server Admin", "Guest"},
                                            .type = {1, 2},
                                            .iconid = {300, -1},
                                            .savedb = {true, false},
                                            .sortid = {0, -1},
                                            .namemode = {0, -1},
                                            .n_modifyp = {75, -1},
                                            .n_member_addp = {75, -1},
                                            .n_member_removep = {75, -1}};
    EXPECT_EQ(Tied(groups), Tied(expected));
    // A reply without rows must empty the two entries read above, not leave them or append to
    // them.
    Sent([&] { client->ServerGroupList(groups); }, Ok());
    EXPECT_EQ(Tied(groups), Tied(TServerGroupListResponse{}));
}

TEST_F(ServerGroupCommands, ClientListFillsTheNamesOnlyWhenAskedFor) {
    TServerGroupClientListResponse members;
    Sent([&] { client->ServerGroupClientList(7, true, members); },
         ReplyLines({"cldbid=2 client_nickname=Ann\\sB client_unique_identifier=u\\/1=|cldbid=3", OkLine}));
    const TServerGroupClientListResponse named{{2, 3}, {"Ann B", ""}, {"u/1=", ""}};
    EXPECT_EQ(Tied(members), Tied(named));

    Sent([&] { client->ServerGroupClientList(7, false, members); },
         ReplyLines({"cldbid=4 client_nickname=ignored", OkLine}));
    // Without -names the names of the call before are gone too.
    EXPECT_EQ(Tied(members), Tied(TServerGroupClientListResponse{{4}, {}, {}}));

    Sent([&] { client->ServerGroupClientList(7, true, members); }, ReplyLines({"cldbid=2 client_nickname=x", OkLine}));
    Sent([&] { client->ServerGroupClientList(7, false, members); }, Ok());
    EXPECT_EQ(Tied(members), Tied(TServerGroupClientListResponse{}));
}

TEST_F(ServerGroupCommands, GroupsByClientIDReadsEveryRow) {
    TServerGroupsByClientIDResponse ofClient;
    // The second row lacks cldbid and gets -1; the 12 from the request or the first row is not
    // carried over.
    Sent([&] { client->ServerGroupsByClientID(12, ofClient); },
         ReplyLines({"name=Server\\sAdmin sgid=6 cldbid=12|name=Normal sgid=7", OkLine}));
    EXPECT_EQ(Tied(ofClient), Tied(TServerGroupsByClientIDResponse{{"Server Admin", "Normal"}, {6, 7}, {12, -1}}));
}

TEST_F(ServerGroupCommands, ErrorRepliesRaiseBeforeAnythingIsWritten) {
    const auto refused = [] { return Reply(Line("error id=2560 msg=invalid\\sgroupID")); };
    // 99 differs from the -1 that a reply without sgid produces, so an untouched value can be told
    // from a reset one.
    std::int64_t sgid = 99;
    EXPECT_THROW(Sent([&] { client->ServerGroupAdd("G", 1, sgid); }, refused()), TTS3Error);
    EXPECT_THROW(Sent([&] { client->ServerGroupCopy(1, 0, "G", 1, sgid); }, refused()), TTS3Error);
    EXPECT_EQ(sgid, 99);

    TServerGroupListResponse groups;
    // Filled beforehand because an empty vector would look the same whether the call cleared it or
    // left it alone.
    groups.sgid = {1};
    EXPECT_THROW(Sent([&] { client->ServerGroupList(groups); }, refused()), TTS3Error);
    EXPECT_EQ(groups.sgid, std::vector<std::int64_t>{1});

    TServerGroupClientListResponse members{{1}, {"a"}, {"b"}};
    EXPECT_THROW(Sent([&] { client->ServerGroupClientList(7, true, members); }, refused()), TTS3Error);
    EXPECT_EQ(Tied(members), Tied(TServerGroupClientListResponse{{1}, {"a"}, {"b"}}));

    TServerGroupsByClientIDResponse ofClient{{"x"}, {1}, {2}};
    EXPECT_THROW(Sent([&] { client->ServerGroupsByClientID(12, ofClient); }, refused()), TTS3Error);
    EXPECT_EQ(Tied(ofClient), Tied(TServerGroupsByClientIDResponse{{"x"}, {1}, {2}}));
}

}  // namespace
}  // namespace quorin

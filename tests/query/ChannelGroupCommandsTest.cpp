/*
 * Checks the channel group commands of TQuorinTS3 on two sides: the exact line a call sends, and
 * what ends up in its output argument for a scripted reply. Calls mostly run through the fixture's
 * Sent, which takes the call and an optional answer and yields the line sent. Records are compared
 * whole through Tie, and outputs often start with stale values so that a field left unwritten
 * shows. A spy subclass at the end shows that the short ChannelGroupClientList forms end in the
 * virtual form with all three ids.
 */
#include <cstdint>
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using ChannelGroupCommands = TClientFixture<TQuorinTS3>;

// Every field, so that whole records compare and print.
auto Tie(const TChannelGroupListResponse& r) {
    // The tuple holds references into r, so it must not outlive the record; a temporary passed
    // inside EXPECT_EQ lasts until the comparison is done.
    return std::tie(r.cgid, r.name, r.type, r.iconid, r.savedb, r.sortid, r.namemode, r.n_modifyp, r.n_member_addp,
                    r.n_member_removep);
}
auto Tie(const TChannelGroupClientListResponse& r) { return std::tie(r.cid, r.cldbid, r.cgid); }

TEST_F(ChannelGroupCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    TChannelGroupListResponse groups;
    TChannelGroupClientListResponse members;
    std::int64_t cgid = 0;
    // Negative filters are left out of channelgroupclientlist while zero is sent: (0, -1, -2)
    // gives only cid=0, and (-2, 0, 0) gives cldbid=0 cgid=0. The form with two ids takes cid and
    // cgid, not cldbid. In names a blank goes out as \s, a bar as \p and a slash as \/.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ChannelGroupList(groups); }, "channelgrouplist"},
        {[&](TQuorinTS3& c) { c.ChannelGroupAdd("Guest Group", 1, cgid); },
         "channelgroupadd name=Guest\\sGroup type=1"},
        {[&](TQuorinTS3& c) { c.ChannelGroupAdd("a|b", 255, cgid); }, "channelgroupadd name=a\\pb type=255"},
        {[](TQuorinTS3& c) { c.ChannelGroupDel(5, false); }, "channelgroupdel cgid=5 force=0"},
        {[](TQuorinTS3& c) { c.ChannelGroupDel(5, true); }, "channelgroupdel cgid=5 force=1"},
        {[&](TQuorinTS3& c) { c.ChannelGroupCopy(1, 0, "Copy of/1", 2, cgid); },
         "channelgroupcopy scgid=1 tcgid=0 name=Copy\\sof\\/1 type=2"},
        {[](TQuorinTS3& c) { c.ChannelGroupRename(3, "New Name"); }, "channelgrouprename cgid=3 name=New\\sName"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(members); }, "channelgroupclientlist"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(1, 2, members); }, "channelgroupclientlist cid=1 cgid=2"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(7, members); }, "channelgroupclientlist cldbid=7"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(1, 7, 2, members); },
         "channelgroupclientlist cid=1 cldbid=7 cgid=2"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(0, -1, -2, members); }, "channelgroupclientlist cid=0"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(-2, 0, 0, members); }, "channelgroupclientlist cldbid=0 cgid=0"},
        {[&](TQuorinTS3& c) { c.ChannelGroupClientList(INT64_MIN, -1, -1, members); }, "channelgroupclientlist"},
        {[](TQuorinTS3& c) { c.SetClientChannelGroup(5, 1, 7); }, "setclientchannelgroup cgid=5 cid=1 cldbid=7"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(ChannelGroupCommands, ChannelGroupListReadsEveryRow) {
    // One stale row in every array, so that appending to old contents or skipping an array fails
    // the comparison.
    TChannelGroupListResponse groups{{99}, {"stale"}, {7}, {99}, {true}, {99}, {99}, {99}, {99}, {99}};
    // The second row reports a type above 255, a savedb of 2 and lacks most keys.
    Sent([&] { client->ChannelGroupList(groups); },
         ReplyLines({"cgid=5 name=Channel\\sAdmin type=1 iconid=100 savedb=1 sortid=0 namemode=0 n_modifyp=75 "
                     "n_member_addp=50 n_member_removep=50|cgid=8 name=Guest type=258 savedb=2",
                     OkLine}));
    // The type wraps to eight bits, 258 - 256 = 2; a savedb of 2 reads false; numbers whose key
    // the row lacks become -1, which keeps all arrays two long.
    const TChannelGroupListResponse expected{
        {5, 8},  {"Channel Admin", "Guest"}, {1, 2}, {100, -1}, {true, false}, {0, -1}, {0, -1}, {75, -1}, {50, -1},
        {50, -1}};
    EXPECT_EQ(Tie(groups), Tie(expected));

    Sent([&] { client->ChannelGroupList(groups); }, Ok());
    EXPECT_EQ(Tie(groups), Tie(TChannelGroupListResponse{}));
}

TEST_F(ChannelGroupCommands, ChannelGroupClientListReadsEveryRow) {
    TChannelGroupClientListResponse members{{99}, {99}, {99}};
    Sent([&] { client->ChannelGroupClientList(members); },
         ReplyLines({"cid=1 cldbid=2 cgid=8|cid=4 cgid=5|cldbid=0", OkLine}));
    // Each row keeps its index in every array: the second has no cldbid, the third only a cldbid
    // of 0, which stays distinct from the -1 of an absent key.
    const TChannelGroupClientListResponse expected{{1, 4, -1}, {2, -1, 0}, {8, 5, -1}};
    EXPECT_EQ(Tie(members), Tie(expected));

    Sent([&] { client->ChannelGroupClientList(members); }, Ok());
    EXPECT_EQ(Tie(members), Tie(TChannelGroupClientListResponse{}));
}

TEST_F(ChannelGroupCommands, AddAndCopyHandBackTheNewId) {
    struct Case {
        std::function<void(TQuorinTS3&, std::int64_t&)> call;
        Script answer;
        std::int64_t expected;
    };
    const auto add = [](TQuorinTS3& c, std::int64_t& cgid) { c.ChannelGroupAdd("a", 1, cgid); };
    const auto copy = [](TQuorinTS3& c, std::int64_t& cgid) { c.ChannelGroupCopy(1, 0, "a", 1, cgid); };
    const std::vector<Case> cases = {
        {add, ReplyLines({"cgid=13", OkLine}), 13},
        {add, Ok(), -1},
        {copy, ReplyLines({"cgid=14", OkLine}), 14},
        // Copying onto an existing group answers without a data line.
        {copy, Ok(), -1},
    };
    for (const auto& c : cases) {
        // Starts at 7, so the -1 for a reply without cgid must have been written by the call and
        // is not a leftover.
        std::int64_t cgid = 7;
        Sent([&] { c.call(*client, cgid); }, c.answer);
        EXPECT_EQ(cgid, c.expected);
    }
}

TEST_F(ChannelGroupCommands, AnErrorReplyRaisesBeforeAnythingIsWritten) {
    const TChannelGroupListResponse staleGroups{{99}, {"stale"}, {7}, {99}, {true}, {99}, {99}, {99}, {99}, {99}};
    const TChannelGroupClientListResponse staleMembers{{99}, {99}, {99}};
    TChannelGroupListResponse groups = staleGroups;
    TChannelGroupClientListResponse members = staleMembers;
    // 7 is neither the cgid=3 of the reply nor the -1 of a missing id, so either write would show.
    std::int64_t added = 7, copied = 7;
    const std::vector<std::function<void()>> calls = {
        [&] { client->ChannelGroupList(groups); },
        [&] { client->ChannelGroupClientList(1, 2, 3, members); },
        [&] { client->ChannelGroupAdd("a", 1, added); },
        [&] { client->ChannelGroupCopy(1, 0, "a", 1, copied); },
    };
    for (const auto& call : calls) {
        // The data line comes ahead of the error line, so a method that filled its output before
        // looking at the error would change it here. One answer is queued per call.
        server.Expect(
            ReplyLines({"cid=1 cldbid=2 cgid=3", "error id=2564 msg=access\\sto\\sdefault\\sgroup\\sis\\sforbidden"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    EXPECT_EQ(Tie(groups), Tie(staleGroups));
    EXPECT_EQ(Tie(members), Tie(staleMembers));
    EXPECT_EQ(added, 7);
    EXPECT_EQ(copied, 7);
}

// Sees every call that reaches the full form of ChannelGroupClientList.
class TClientListSpy : public TQuorinTS3 {
public:
    using TQuorinTS3::ChannelGroupClientList;
    using TQuorinTS3::TQuorinTS3;
    // An override hides the base overloads of the same name, hence the using declaration above.
    // The qualified call to the base skips virtual dispatch; unqualified, it would call itself
    // without end.
    void ChannelGroupClientList(std::int64_t cid, std::int64_t cldbid, std::int64_t cgid,
                                TChannelGroupClientListResponse& response) override {
        seen.emplace_back(cid, cldbid, cgid);
        TQuorinTS3::ChannelGroupClientList(cid, cldbid, cgid, response);
    }
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
};
using ChannelGroupClientListForms = TClientFixture<TClientListSpy>;

TEST_F(ChannelGroupClientListForms, ShortFormsGoThroughTheFullForm) {
    TChannelGroupClientListResponse members;
    Sent([&] { client->ChannelGroupClientList(members); });
    Sent([&] { client->ChannelGroupClientList(3, 4, members); });
    Sent([&] { client->ChannelGroupClientList(9, members); });
    using Call = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    // Filters that a short form lacks arrive as -1: (3, 4) is cid and cgid and becomes {3, -1, 4},
    // and the lone 9 is a cldbid. The outer parentheses keep the commas from splitting the macro's
    // arguments.
    EXPECT_EQ(client->seen, (std::vector<Call>{{-1, -1, -1}, {3, -1, 4}, {-1, 9, -1}}));
}

}  // namespace
}  // namespace quorin

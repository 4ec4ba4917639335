/*
 * Checks the permission commands of TQuorinTS3 from both ends: the exact line a call puts on the
 * wire, and what a list reply leaves in the caller's response record. Tables of lambdas drive the
 * calls through the fixture's client against its scripted server, and one loop per table does the
 * comparing. A probe subclass overrides the array forms to show that single-value calls dispatch
 * through them virtually and still send the right line. The remaining tests cover failure: value
 * arrays shorter than the key array are refused before anything is sent, and an error reply throws
 * with the response left as it was. Client and server are shared by the calls within a test, so
 * their order matters there.
 */
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Ids = std::vector<std::int64_t>;
using Names = std::vector<std::string>;
using Flags = std::vector<bool>;
using Call = std::function<void(TQuorinTS3&)>;

// Ties all five arrays into a tuple of references, so two responses can be compared with one
// EXPECT_EQ that looks at every array. Nothing is copied: the response passed in must outlive the
// returned tuple.
auto Fields(const TGenericPermListResponse& r) {
    return std::tie(r.permid, r.permsid, r.permvalue, r.permnegated, r.permskip);
}

using PermissionCommands = TClientFixture<TQuorinTS3>;

// The key array decides how many entries a line has. The target (sgid, cgid and so on) is written
// once, before the first entry; entries are joined by '|' and take the element at the same index
// from every companion array.
TEST_F(PermissionCommands, SendTheirLines) {
    struct Case {
        Call call;
        // Compared in full and without a line terminator. The trailing blank in the cases with an
        // empty key array is significant: the target is followed by its separator and then by no
        // entry.
        std::string line;
    };
    // Captured by reference by the list calls, so it has to live as long as the table. Only the
    // sent line is checked here; how a reply is read into the record is the subject of
    // ListsReadIdsOrNamesAndEmptyTheOtherArray.
    TGenericPermListResponse list;
    // Typed as std::uint8_t like the parameter. Such a value is usually a character type in C++,
    // so these cases also pin that it is sent as digits, sgtype=255, and not as a single byte.
    const std::uint8_t anyType = 255;
    // Ids{} and Names{} are spelled out even when empty, because the element type picks the
    // overload and with it the key that is sent: permid= for Ids, permsid= for Names. A bare {}
    // would fit both.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ServerGroupPermList(6, false, list); }, "servergrouppermlist sgid=6"},
        {[&](TQuorinTS3& c) { c.ServerGroupPermList(6, true, list); }, "servergrouppermlist sgid=6 -permsid"},
        {[](TQuorinTS3& c) {
             // Index 0 takes 1, 1, false, false and gives the entry before the '|'; index 1 takes
             // 9, 75, true, true and gives the one after it. Flags go out as 0 or 1, and sgid is
             // not repeated.
             c.ServerGroupAddPerm(6, Ids{1, 9}, Ids{1, 75}, Flags{false, true}, Flags{false, true});
         },
         "servergroupaddperm sgid=6 permid=1 permvalue=1 permnegated=0 permskip=0|permid=9 permvalue=75 permnegated=1 "
         "permskip=1"},
        {[](TQuorinTS3& c) {
             // Names are escaped, since a raw blank would end the parameter and a raw '|' would
             // start a new entry: "i_a b" becomes i_a\sb and "x|y" becomes x\py. The values -1 and
             // 0 show that negative and zero values are sent like others.
             c.ServerGroupAddPerm(6, Names{"i_a b", "x|y"}, Ids{-1, 0}, Flags{true, false}, Flags{false, false});
         },
         "servergroupaddperm sgid=6 permsid=i_a\\sb permvalue=-1 permnegated=1 permskip=0|permsid=x\\py permvalue=0 "
         "permnegated=0 permskip=0"},
        // Values past the length of the id array are not sent.
        {[](TQuorinTS3& c) {
             // One id makes one entry, built from index 0 alone: value 75, negated false, skip
             // true. The surplus 3 and the second flags are dropped without an error, whereas
             // arrays that are too short are refused.
             c.ServerGroupAddPerm(6, Ids{9}, Ids{75, 3}, Flags{false, true}, Flags{true, true});
         },
         "servergroupaddperm sgid=6 permid=9 permvalue=75 permnegated=0 permskip=1"},
        {[](TQuorinTS3& c) { c.ServerGroupAddPerm(6, Ids{}, Ids{}, Flags{}, Flags{}); }, "servergroupaddperm sgid=6 "},
        {[](TQuorinTS3& c) {
             // Deletes carry keys only, so there is no companion array whose length could disagree
             // with the keys.
             c.ServerGroupDelPerm(6, Ids{4, 9});
         },
         "servergroupdelperm sgid=6 permid=4|permid=9"},
        {[](TQuorinTS3& c) {
             // Names in a delete go through the same escaping as in an add: "a b" is sent as a\sb.
             c.ServerGroupDelPerm(6, Names{"a b", "c"});
         },
         "servergroupdelperm sgid=6 permsid=a\\sb|permsid=c"},
        {[](TQuorinTS3& c) { c.ServerGroupDelPerm(6, Names{}); }, "servergroupdelperm sgid=6 "},

        {[&](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(anyType, Ids{9}, Ids{75}, Flags{false}, Flags{true}); },
         "servergroupautoaddperm sgtype=255 permid=9 permvalue=75 permnegated=0 permskip=1"},
        {[](TQuorinTS3& c) {
             // The two flags of each entry are opposite, so swapping the negated and skip arrays
             // would show: entry one is 1 then 0, entry two is 0 then 1.
             c.ServerGroupAutoAddPerm(std::uint8_t{2}, Names{"b_x", "i_y"}, Ids{1, 2}, Flags{true, false},
                                      Flags{false, true});
         },
         "servergroupautoaddperm sgtype=2 permsid=b_x permvalue=1 permnegated=1 permskip=0|permsid=i_y permvalue=2 "
         "permnegated=0 permskip=1"},
        {[&](TQuorinTS3& c) {
             c.ServerGroupAutoDelPerm(anyType, Ids{4, 9});
         },
         "servergroupautodelperm sgtype=255 permid=4|permid=9"},
        {[](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(std::uint8_t{0}, Names{"b_x"}); },
         "servergroupautodelperm sgtype=0 permsid=b_x"},

        {[](TQuorinTS3& c) {
             // Channel group adds take no flag arrays, so an entry ends after permvalue.
             c.ChannelGroupAddPerm(5, Ids{4, 9}, Ids{-1, 50});
         },
         "channelgroupaddperm cgid=5 permid=4 permvalue=-1|permid=9 permvalue=50"},
        {[](TQuorinTS3& c) { c.ChannelGroupAddPerm(5, Names{"i_a"}, Ids{3}); },
         "channelgroupaddperm cgid=5 permsid=i_a permvalue=3"},
        {[&](TQuorinTS3& c) { c.ChannelGroupPermList(5, false, list); }, "channelgrouppermlist cgid=5"},
        {[&](TQuorinTS3& c) { c.ChannelGroupPermList(5, true, list); }, "channelgrouppermlist cgid=5 -permsid"},
        {[](TQuorinTS3& c) { c.ChannelGroupDelPerm(5, Ids{4}); }, "channelgroupdelperm cgid=5 permid=4"},
        {[](TQuorinTS3& c) {
             c.ChannelGroupDelPerm(5, Names{"i_a", "i_b"});
         },
         "channelgroupdelperm cgid=5 permsid=i_a|permsid=i_b"},

        {[&](TQuorinTS3& c) { c.ChannelPermList(3, false, list); }, "channelpermlist cid=3"},
        {[&](TQuorinTS3& c) { c.ChannelPermList(3, true, list); }, "channelpermlist cid=3 -permsid"},
        {[](TQuorinTS3& c) {
             // Channel adds have the same shape as channel group adds, key and value only, but are
             // addressed by cid.
             c.ChannelAddPerm(3, Ids{4, 9}, Ids{1, 2});
         },
         "channeladdperm cid=3 permid=4 permvalue=1|permid=9 permvalue=2"},
        {[](TQuorinTS3& c) { c.ChannelAddPerm(3, Names{"i_a"}, Ids{-5}); },
         "channeladdperm cid=3 permsid=i_a permvalue=-5"},
        {[](TQuorinTS3& c) { c.ChannelAddPerm(3, Names{}, Ids{7}); }, "channeladdperm cid=3 "},
        {[](TQuorinTS3& c) {
             c.ChannelDelPerm(3, Ids{4, 9});
         },
         "channeldelperm cid=3 permid=4|permid=9"},
        {[](TQuorinTS3& c) { c.ChannelDelPerm(3, Names{"i_a"}); }, "channeldelperm cid=3 permsid=i_a"},

        {[&](TQuorinTS3& c) { c.ClientPermList(12, false, list); }, "clientpermlist cldbid=12"},
        {[&](TQuorinTS3& c) { c.ClientPermList(12, true, list); }, "clientpermlist cldbid=12 -permsid"},
        {[](TQuorinTS3& c) {
             // Client adds take one flag array, and it is sent as permskip; there is no
             // permnegated in the line. Flags{true, false} gives permskip=1 for id 4 and
             // permskip=0 for id 9.
             c.ClientAddPerm(12, Ids{4, 9}, Ids{1, 2}, Flags{true, false});
         },
         "clientaddperm cldbid=12 permid=4 permvalue=1 permskip=1|permid=9 permvalue=2 permskip=0"},
        {[](TQuorinTS3& c) { c.ClientAddPerm(12, Names{"b_serverinstance_help_view"}, Ids{1}, Flags{false}); },
         "clientaddperm cldbid=12 permsid=b_serverinstance_help_view permvalue=1 permskip=0"},
        {[](TQuorinTS3& c) { c.ClientDelPerm(12, Ids{4}); }, "clientdelperm cldbid=12 permid=4"},
        {[](TQuorinTS3& c) {
             c.ClientDelPerm(12, Names{"i_a", "i_b"});
         },
         "clientdelperm cldbid=12 permsid=i_a|permsid=i_b"},

        {[&](TQuorinTS3& c) { c.ChannelClientPermList(3, 12, false, list); }, "channelclientpermlist cid=3 cldbid=12"},
        {[&](TQuorinTS3& c) { c.ChannelClientPermList(3, 12, true, list); },
         "channelclientpermlist cid=3 cldbid=12 -permsid"},
        {[](TQuorinTS3& c) {
             // Two targets of the same integer type come first, the channel and then the client. A
             // swap would compile, so the numbers differ: 3 must appear as cid and 12 as cldbid.
             c.ChannelClientAddPerm(3, 12, Ids{4, 9}, Ids{1, -1});
         },
         "channelclientaddperm cid=3 cldbid=12 permid=4 permvalue=1|permid=9 permvalue=-1"},
        {[](TQuorinTS3& c) { c.ChannelClientAddPerm(3, 12, Names{"i_a"}, Ids{2}); },
         "channelclientaddperm cid=3 cldbid=12 permsid=i_a permvalue=2"},
        {[](TQuorinTS3& c) { c.ChannelClientDelPerm(3, 12, Ids{4}); }, "channelclientdelperm cid=3 cldbid=12 permid=4"},
        {[](TQuorinTS3& c) {
             c.ChannelClientDelPerm(3, 12, Names{"i_a", "i b"});
         },
         "channelclientdelperm cid=3 cldbid=12 permsid=i_a|permsid=i\\sb"},
        {[](TQuorinTS3& c) { c.ChannelClientDelPerm(3, 12, Ids{}); }, "channelclientdelperm cid=3 cldbid=12 "},
    };
    // One client runs the whole table in order. A failure prints the expected line next to the one
    // sent, which is enough to find the case.
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

// Records which array form a call reached, so that the single-value forms are seen to go
// through the virtual array forms that a subclass may override.
class TArrayFormProbe : public TQuorinTS3 {
public:
    using TQuorinTS3::ChannelAddPerm;
    using TQuorinTS3::ChannelClientAddPerm;
    using TQuorinTS3::ChannelClientDelPerm;
    using TQuorinTS3::ChannelDelPerm;
    using TQuorinTS3::ChannelGroupAddPerm;
    using TQuorinTS3::ChannelGroupDelPerm;
    using TQuorinTS3::ClientAddPerm;
    using TQuorinTS3::ClientDelPerm;
    using TQuorinTS3::ServerGroupAddPerm;
    using TQuorinTS3::ServerGroupAutoAddPerm;
    using TQuorinTS3::ServerGroupAutoDelPerm;
    using TQuorinTS3::ServerGroupDelPerm;
    using TQuorinTS3::TQuorinTS3;

    // Label of the array form reached last. The test clears it before each call, so a label left
    // by an earlier case cannot satisfy a later one.
    std::string reached;

    // Like the other overrides, it records the label and then calls the base with a qualified
    // name. The qualification switches off virtual dispatch; an unqualified call would land here
    // again and never end. Because the base still runs, the line is sent and can be checked too.
    void ServerGroupAddPerm(std::int64_t t, const Ids& p, const Ids& v, const Flags& n, const Flags& s) override {
        Reach("ServerGroupAddPerm ids");
        TQuorinTS3::ServerGroupAddPerm(t, p, v, n, s);
    }
    // Differs from the ids overload only in the key type, so the label's suffix is what tells the
    // two apart.
    void ServerGroupAddPerm(std::int64_t t, const Names& p, const Ids& v, const Flags& n, const Flags& s) override {
        Reach("ServerGroupAddPerm names");
        TQuorinTS3::ServerGroupAddPerm(t, p, v, n, s);
    }
    void ServerGroupDelPerm(std::int64_t t, const Ids& p) override {
        Reach("ServerGroupDelPerm ids");
        TQuorinTS3::ServerGroupDelPerm(t, p);
    }
    void ServerGroupDelPerm(std::int64_t t, const Names& p) override {
        Reach("ServerGroupDelPerm names");
        TQuorinTS3::ServerGroupDelPerm(t, p);
    }
    // The first parameter is std::uint8_t here, not std::int64_t. The override keyword turns a
    // mismatch with the base signature into a compile error; without it, a mismatch would merely
    // add an overload that virtual calls never reach.
    void ServerGroupAutoAddPerm(std::uint8_t t, const Ids& p, const Ids& v, const Flags& n, const Flags& s) override {
        Reach("ServerGroupAutoAddPerm ids");
        TQuorinTS3::ServerGroupAutoAddPerm(t, p, v, n, s);
    }
    void ServerGroupAutoAddPerm(std::uint8_t t, const Names& p, const Ids& v, const Flags& n, const Flags& s) override {
        Reach("ServerGroupAutoAddPerm names");
        TQuorinTS3::ServerGroupAutoAddPerm(t, p, v, n, s);
    }
    void ServerGroupAutoDelPerm(std::uint8_t t, const Ids& p) override {
        Reach("ServerGroupAutoDelPerm ids");
        TQuorinTS3::ServerGroupAutoDelPerm(t, p);
    }
    void ServerGroupAutoDelPerm(std::uint8_t t, const Names& p) override {
        Reach("ServerGroupAutoDelPerm names");
        TQuorinTS3::ServerGroupAutoDelPerm(t, p);
    }
    void ChannelGroupAddPerm(std::int64_t t, const Ids& p, const Ids& v) override {
        Reach("ChannelGroupAddPerm ids");
        TQuorinTS3::ChannelGroupAddPerm(t, p, v);
    }
    void ChannelGroupAddPerm(std::int64_t t, const Names& p, const Ids& v) override {
        Reach("ChannelGroupAddPerm names");
        TQuorinTS3::ChannelGroupAddPerm(t, p, v);
    }
    void ChannelGroupDelPerm(std::int64_t t, const Ids& p) override {
        Reach("ChannelGroupDelPerm ids");
        TQuorinTS3::ChannelGroupDelPerm(t, p);
    }
    void ChannelGroupDelPerm(std::int64_t t, const Names& p) override {
        Reach("ChannelGroupDelPerm names");
        TQuorinTS3::ChannelGroupDelPerm(t, p);
    }
    void ChannelAddPerm(std::int64_t t, const Ids& p, const Ids& v) override {
        Reach("ChannelAddPerm ids");
        TQuorinTS3::ChannelAddPerm(t, p, v);
    }
    void ChannelAddPerm(std::int64_t t, const Names& p, const Ids& v) override {
        Reach("ChannelAddPerm names");
        TQuorinTS3::ChannelAddPerm(t, p, v);
    }
    void ChannelDelPerm(std::int64_t t, const Ids& p) override {
        Reach("ChannelDelPerm ids");
        TQuorinTS3::ChannelDelPerm(t, p);
    }
    void ChannelDelPerm(std::int64_t t, const Names& p) override {
        Reach("ChannelDelPerm names");
        TQuorinTS3::ChannelDelPerm(t, p);
    }
    // Takes a single flag array, the one sent as permskip, so its signature has four parameters
    // where the server group adds have five.
    void ClientAddPerm(std::int64_t t, const Ids& p, const Ids& v, const Flags& s) override {
        Reach("ClientAddPerm ids");
        TQuorinTS3::ClientAddPerm(t, p, v, s);
    }
    void ClientAddPerm(std::int64_t t, const Names& p, const Ids& v, const Flags& s) override {
        Reach("ClientAddPerm names");
        TQuorinTS3::ClientAddPerm(t, p, v, s);
    }
    void ClientDelPerm(std::int64_t t, const Ids& p) override {
        Reach("ClientDelPerm ids");
        TQuorinTS3::ClientDelPerm(t, p);
    }
    void ClientDelPerm(std::int64_t t, const Names& p) override {
        Reach("ClientDelPerm names");
        TQuorinTS3::ClientDelPerm(t, p);
    }
    // The first two arguments have the same type and must be passed on in the order they came; the
    // test's 3 and 12 would expose a swap.
    void ChannelClientAddPerm(std::int64_t c, std::int64_t t, const Ids& p, const Ids& v) override {
        Reach("ChannelClientAddPerm ids");
        TQuorinTS3::ChannelClientAddPerm(c, t, p, v);
    }
    void ChannelClientAddPerm(std::int64_t c, std::int64_t t, const Names& p, const Ids& v) override {
        Reach("ChannelClientAddPerm names");
        TQuorinTS3::ChannelClientAddPerm(c, t, p, v);
    }
    void ChannelClientDelPerm(std::int64_t c, std::int64_t t, const Ids& p) override {
        Reach("ChannelClientDelPerm ids");
        TQuorinTS3::ChannelClientDelPerm(c, t, p);
    }
    void ChannelClientDelPerm(std::int64_t c, std::int64_t t, const Names& p) override {
        Reach("ChannelClientDelPerm names");
        TQuorinTS3::ChannelClientDelPerm(c, t, p);
    }

private:
    // Overwrites instead of appending, so after a call the field names the last array form that
    // ran.
    void Reach(const char* form) { reached = form; }
};

using PermissionForwarding = TClientFixture<TArrayFormProbe>;

// Each call is made through TQuorinTS3&, so overload resolution picks the base class's
// single-value form, and only a virtual call from there can reach the probe. The line shows that
// the value was wrapped correctly; the label shows the path. A form that built its line directly
// would send the right text but leave the label empty.
TEST_F(PermissionForwarding, SingleValueFormsGoThroughTheArrayForms) {
    struct Case {
        Call call;
        // Has to match the literal passed to Reach in the probe character for character, suffix
        // included.
        std::string reached;
        std::string line;
    };
    // The argument's type alone chooses between the ids and names forms, so both keys are typed
    // variables shared by all cases.
    const std::int64_t id = 9;
    // The blank makes every names case check escaping as well: the expected lines contain i_a\sb.
    const std::string name = "i_a b";
    // The first case turns id 9, value 75, false, true into arrays of one element each, so the
    // line has one entry with permnegated=0 and permskip=1 and no '|'.
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.ServerGroupAddPerm(6, id, 75, false, true); }, "ServerGroupAddPerm ids",
         "servergroupaddperm sgid=6 permid=9 permvalue=75 permnegated=0 permskip=1"},
        {[&](TQuorinTS3& c) { c.ServerGroupAddPerm(6, name, -1, true, false); }, "ServerGroupAddPerm names",
         "servergroupaddperm sgid=6 permsid=i_a\\sb permvalue=-1 permnegated=1 permskip=0"},
        {[&](TQuorinTS3& c) { c.ServerGroupDelPerm(6, id); }, "ServerGroupDelPerm ids",
         "servergroupdelperm sgid=6 permid=9"},
        {[&](TQuorinTS3& c) { c.ServerGroupDelPerm(6, name); }, "ServerGroupDelPerm names",
         "servergroupdelperm sgid=6 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(std::uint8_t{255}, id, 1, true, true); },
         "ServerGroupAutoAddPerm ids",
         "servergroupautoaddperm sgtype=255 permid=9 permvalue=1 permnegated=1 permskip=1"},
        {[&](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(std::uint8_t{1}, name, 2, false, false); },
         "ServerGroupAutoAddPerm names",
         "servergroupautoaddperm sgtype=1 permsid=i_a\\sb permvalue=2 permnegated=0 permskip=0"},
        {[&](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(std::uint8_t{255}, id); }, "ServerGroupAutoDelPerm ids",
         "servergroupautodelperm sgtype=255 permid=9"},
        {[&](TQuorinTS3& c) { c.ServerGroupAutoDelPerm(std::uint8_t{1}, name); }, "ServerGroupAutoDelPerm names",
         "servergroupautodelperm sgtype=1 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.ChannelGroupAddPerm(5, id, 3); }, "ChannelGroupAddPerm ids",
         "channelgroupaddperm cgid=5 permid=9 permvalue=3"},
        {[&](TQuorinTS3& c) { c.ChannelGroupAddPerm(5, name, 3); }, "ChannelGroupAddPerm names",
         "channelgroupaddperm cgid=5 permsid=i_a\\sb permvalue=3"},
        {[&](TQuorinTS3& c) { c.ChannelGroupDelPerm(5, id); }, "ChannelGroupDelPerm ids",
         "channelgroupdelperm cgid=5 permid=9"},
        {[&](TQuorinTS3& c) { c.ChannelGroupDelPerm(5, name); }, "ChannelGroupDelPerm names",
         "channelgroupdelperm cgid=5 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.ChannelAddPerm(3, id, -2); }, "ChannelAddPerm ids",
         "channeladdperm cid=3 permid=9 permvalue=-2"},
        {[&](TQuorinTS3& c) { c.ChannelAddPerm(3, name, 2); }, "ChannelAddPerm names",
         "channeladdperm cid=3 permsid=i_a\\sb permvalue=2"},
        {[&](TQuorinTS3& c) { c.ChannelDelPerm(3, id); }, "ChannelDelPerm ids", "channeldelperm cid=3 permid=9"},
        {[&](TQuorinTS3& c) { c.ChannelDelPerm(3, name); }, "ChannelDelPerm names",
         "channeldelperm cid=3 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.ClientAddPerm(12, id, 1, true); }, "ClientAddPerm ids",
         "clientaddperm cldbid=12 permid=9 permvalue=1 permskip=1"},
        {[&](TQuorinTS3& c) { c.ClientAddPerm(12, name, 1, false); }, "ClientAddPerm names",
         "clientaddperm cldbid=12 permsid=i_a\\sb permvalue=1 permskip=0"},
        {[&](TQuorinTS3& c) { c.ClientDelPerm(12, id); }, "ClientDelPerm ids", "clientdelperm cldbid=12 permid=9"},
        {[&](TQuorinTS3& c) { c.ClientDelPerm(12, name); }, "ClientDelPerm names",
         "clientdelperm cldbid=12 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.ChannelClientAddPerm(3, 12, id, 4); }, "ChannelClientAddPerm ids",
         "channelclientaddperm cid=3 cldbid=12 permid=9 permvalue=4"},
        {[&](TQuorinTS3& c) { c.ChannelClientAddPerm(3, 12, name, 4); }, "ChannelClientAddPerm names",
         "channelclientaddperm cid=3 cldbid=12 permsid=i_a\\sb permvalue=4"},
        {[&](TQuorinTS3& c) { c.ChannelClientDelPerm(3, 12, id); }, "ChannelClientDelPerm ids",
         "channelclientdelperm cid=3 cldbid=12 permid=9"},
        {[&](TQuorinTS3& c) { c.ChannelClientDelPerm(3, 12, name); }, "ChannelClientDelPerm names",
         "channelclientdelperm cid=3 cldbid=12 permsid=i_a\\sb"},
    };
    for (const auto& c : cases) {
        // Without this, a call that bypassed the array forms could pass on the label of the case
        // before it.
        client->reached.clear();
        EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
        // Checked after the line because the call itself runs inside Sent. The line is added to
        // the message to identify the case.
        EXPECT_EQ(client->reached, c.reached) << c.line;
    }
}

// Every companion array must be at least as long as the key array, for ids and names alike. In
// each case just one array is too short, so the error can be tied to that array.
TEST_F(PermissionCommands, AddsWithShorterValueArraysAreRefusedBeforeSending) {
    struct Case {
        Call call;
        // The wire key of the array that is too short; the error message must contain it in double
        // quotes.
        std::string shortKey;
    };
    const std::vector<Case> cases = {
        {[](TQuorinTS3& c) {
             // Two ids but one value: both flag arrays are long enough, so permvalue is the one
             // named.
             c.ServerGroupAddPerm(6, Ids{1, 2}, Ids{1}, Flags{false, false}, Flags{false, false});
         },
         "permvalue"},
        {[](TQuorinTS3& c) {
             // The values cover both names here, and the single negated flag is what falls short.
             c.ServerGroupAddPerm(6, Names{"a", "b"}, Ids{1, 2}, Flags{false}, Flags{false, false});
         },
         "permnegated"},
        {[](TQuorinTS3& c) {
             // An empty flag array is not taken as "all false"; it counts as too short for two
             // ids.
             c.ServerGroupAddPerm(6, Ids{1, 2}, Ids{1, 2}, Flags{false, false}, Flags{});
         },
         "permskip"},
        {[](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(std::uint8_t{1}, Ids{1}, Ids{}, Flags{false}, Flags{false}); },
         "permvalue"},
        {[](TQuorinTS3& c) { c.ServerGroupAutoAddPerm(std::uint8_t{1}, Names{"a"}, Ids{1}, Flags{false}, Flags{}); },
         "permskip"},
        {[](TQuorinTS3& c) {
             c.ChannelGroupAddPerm(5, Ids{1, 2}, Ids{1});
         },
         "permvalue"},
        {[](TQuorinTS3& c) { c.ChannelGroupAddPerm(5, Names{"a"}, Ids{}); }, "permvalue"},
        {[](TQuorinTS3& c) {
             // Three names against two values: the arrays being nonempty is not enough.
             c.ChannelAddPerm(3, Names{"a", "b", "c"}, Ids{1, 2});
         },
         "permvalue"},
        {[](TQuorinTS3& c) {
             c.ClientAddPerm(12, Ids{1, 2}, Ids{1, 2}, Flags{true});
         },
         "permskip"},
        {[](TQuorinTS3& c) { c.ClientAddPerm(12, Names{"a"}, Ids{}, Flags{true}); }, "permvalue"},
        {[](TQuorinTS3& c) {
             c.ChannelClientAddPerm(3, 12, Ids{1, 2}, Ids{1});
         },
         "permvalue"},
        {[](TQuorinTS3& c) { c.ChannelClientAddPerm(3, 12, Names{"a"}, Ids{}); }, "permvalue"},
    };
    for (const auto& c : cases) {
        // A try block instead of EXPECT_THROW, because the message is examined as well.
        // ADD_FAILURE runs only when the call returns normally; an exception of another type is
        // not caught here and fails the test.
        try {
            c.call(*client);
            ADD_FAILURE() << "not refused: " << c.shortKey;
        } catch (const TArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + c.shortKey + '"'), std::string::npos) << e.what();
        }
    }
    // A refused call must not have put anything on the wire: the next line is the first one seen.
    EXPECT_EQ(Sent([&] { client->ChannelDelPerm(3, Ids{4}); }), "channeldelperm cid=3 permid=4");
    // Counts the lines of the whole test, so it holds only while the ChannelDelPerm call above is
    // the sole one that sends. Had a refused call sent its line first, the count would be higher.
    EXPECT_EQ(server.Lines().size(), 1u);
}

// With permsid false the names array ends up empty, with permsid true the ids array does; the
// other three arrays are filled in both modes, one element per entry.
TEST_F(PermissionCommands, ListsReadIdsOrNamesAndEmptyTheOtherArray) {
    using ListCall = std::function<void(TQuorinTS3&, bool permsid, TGenericPermListResponse&)>;
    // The targets are fixed inside the lambdas, so the same cases and expectations run against all
    // five list commands: five lists times four cases, twenty replies on one client.
    const std::vector<ListCall> lists = {
        [](TQuorinTS3& c, bool names, TGenericPermListResponse& r) { c.ServerGroupPermList(6, names, r); },
        [](TQuorinTS3& c, bool names, TGenericPermListResponse& r) { c.ChannelGroupPermList(5, names, r); },
        [](TQuorinTS3& c, bool names, TGenericPermListResponse& r) { c.ChannelPermList(3, names, r); },
        [](TQuorinTS3& c, bool names, TGenericPermListResponse& r) { c.ClientPermList(12, names, r); },
        [](TQuorinTS3& c, bool names, TGenericPermListResponse& r) { c.ChannelClientPermList(3, 12, names, r); },
    };
    struct Case {
        bool permsid;
        // Empty means that the server answers with success and no data line at all.
        std::string dataLine;
        TGenericPermListResponse expected;
    };
    // Every case starts from this record; the array a list does not fill is empty afterwards.
    const TGenericPermListResponse old{{7, 8, 9}, {"old"}, {5}, {true}, {true}};
    // Entry 4355 has no values and gets the defaults: -1 for permvalue and false for both flags,
    // which keeps the arrays equally long. In the names case permnegated=2 is read as false. The
    // two cases without data expect all five arrays to be empty, not the previous contents.
    const std::vector<Case> cases = {
        {false,
         "permid=4353 permvalue=1 permnegated=0 permskip=0|permid=4354 permvalue=-1 permnegated=1 "
         "permskip=1|permid=4355",
         {{4353, 4354, 4355}, {}, {1, -1, -1}, {false, true, false}, {false, true, false}}},
        {true,
         "permsid=b_serverinstance_help_view permvalue=75 permnegated=1 permskip=0|permsid=i_a\\sb permvalue=2 "
         "permnegated=2 permskip=1",
         {{}, {"b_serverinstance_help_view", "i_a b"}, {75, 2}, {true, false}, {false, true}}},
        {false, "", {}},
        {true, "", {}},
    };
    for (const auto& list : lists) {
        for (const auto& c : cases) {
            // A fresh copy for each run. The old record has three ids but one element in the other
            // arrays, so anything appended to or left over from it would show in the comparison.
            TGenericPermListResponse response = old;
            const Script answer = c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine});
            // The answer is handed to Sent together with the call, and the line that Sent returns
            // is not needed here.
            Sent([&] { list(*client, c.permsid, response); }, answer);
            // The message pairs the last line the server received with the data it answered, since
            // neither loop variable would otherwise appear in a failure.
            EXPECT_EQ(Fields(response), Fields(c.expected)) << server.Lines().back() << " <- " << c.dataLine;
        }
    }
}

// The reply carries data ahead of its error line, so filling the response before looking at the
// error would be caught.
TEST_F(PermissionCommands, ErrorsRaiseBeforeTheListIsTouched) {
    const TGenericPermListResponse old{{7}, {"old"}, {5}, {true}, {true}};
    // Ids and names modes alternate across the lists. The data line below holds both permid and
    // permsid, so either mode would find something to store.
    const std::vector<std::function<void(TGenericPermListResponse&)>> lists = {
        [&](TGenericPermListResponse& r) { client->ServerGroupPermList(6, false, r); },
        [&](TGenericPermListResponse& r) { client->ChannelGroupPermList(5, true, r); },
        [&](TGenericPermListResponse& r) { client->ChannelPermList(3, false, r); },
        [&](TGenericPermListResponse& r) { client->ClientPermList(12, true, r); },
        [&](TGenericPermListResponse& r) { client->ChannelClientPermList(3, 12, false, r); },
    };
    for (const auto& list : lists) {
        TGenericPermListResponse response = old;
        // The calls here do not go through Sent, so the answer must be scripted before the call
        // that waits for it.
        server.Expect(
            ReplyLines({"permid=1 permsid=x permvalue=1", "error id=2568 msg=insufficient\\sclient\\spermissions"}));
        EXPECT_THROW(list(response), TTS3Error);
        // Holds for all five arrays: after the exception the caller still has exactly what it
        // passed in.
        EXPECT_EQ(Fields(response), Fields(old));
    }
    // An add returns no data, so its error reply is a single line; it has to raise the same
    // exception type as a failed list.
    server.Expect(Reply(Line("error id=2568 msg=insufficient\\sclient\\spermissions")));
    EXPECT_THROW(client->ClientAddPerm(12, std::string("b_x"), 1, false), TTS3Error);
}

}  // namespace
}  // namespace quorin

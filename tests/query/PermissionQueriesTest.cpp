/*
 * Checks the permission queries of TQuorinTS3: the lines they send, how replies are split into
 * records, and what happens on a server error. Table cases pair a closure or a reply with the
 * expected result, and loops run them against the fixture's client and scripted server. A probing
 * subclass shows that single-value calls reach the virtual array forms. Records are filled with
 * old content before a reply is read, so that leftovers become visible.
 */
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Ids = std::vector<std::int64_t>;
using Names = std::vector<std::string>;
using Call = std::function<void(TQuorinTS3&)>;

// These overloads tie references to the members, and the record type picks the right one. The
// tuples are for immediate comparison, as they do not keep the record alive.
auto Fields(const TPermissionListResponse& r) { return std::tie(r.group_id_end, r.permid, r.permname, r.permdesc); }
auto Fields(const TPermIDGetByNameResponse& r) { return std::tie(r.permsid, r.permid); }
auto Fields(const TPermOverviewResponse& r) { return std::tie(r.t, r.id1, r.id2, r.p, r.v, r.n, r.s); }
auto Fields(const TPermFindResponse& r) { return std::tie(r.t, r.id1, r.id2, r.p); }

// An empty data line means a reply of the ok line alone, not an empty line followed by ok.
Script Answer(const std::string& dataLine) { return dataLine.empty() ? Ok() : ReplyLines({dataLine, OkLine}); }

using PermissionQueries = TClientFixture<TQuorinTS3>;

// Pins the request text. Queries that take an array keep the space after the command or the last
// fixed parameter even when the array is empty, whereas permissionlist and permreset end without
// one.
TEST_F(PermissionQueries, SendTheirLines) {
    struct Case {
        Call call;
        std::string line;
    };
    // The records here and below are just targets for the closures, which hold them by reference;
    // their content is checked in later tests.
    TPermissionListResponse list;
    TPermIDGetByNameResponse ids;
    TPermOverviewResponse overview;
    TPermFindResponse found;
    std::string token;
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.PermissionList(false, list); }, "permissionlist"},
        {[&](TQuorinTS3& c) { c.PermissionList(true, list); }, "permissionlist -new"},
        {[&](TQuorinTS3& c) {
             c.PermIDGetByName(Names{"b_serverinstance_help_view", "b_serverinstance_info_view"}, ids);
         },
         "permidgetbyname permsid=b_serverinstance_help_view|permsid=b_serverinstance_info_view"},
        {[&](TQuorinTS3& c) { c.PermIDGetByName(Names{"i_a b|c"}, ids); }, "permidgetbyname permsid=i_a\\sb\\pc"},
        {[&](TQuorinTS3& c) { c.PermIDGetByName(Names{}, ids); }, "permidgetbyname "},
        {[&](TQuorinTS3& c) {
             // cid and cldbid stand once before the first row, and the ids follow as rows parted
             // by bars.
             c.PermOverview(3, 12, Ids{4353, 4354}, overview);
         },
         "permoverview cid=3 cldbid=12 permid=4353|permid=4354"},
        {[&](TQuorinTS3& c) {
             c.PermOverview(3, 12, Names{"i_a", "i b"}, overview);
         },
         "permoverview cid=3 cldbid=12 permsid=i_a|permsid=i\\sb"},
        {[&](TQuorinTS3& c) { c.PermOverview(3, 12, Ids{}, overview); }, "permoverview cid=3 cldbid=12 "},
        {[&](TQuorinTS3& c) {
             // No fixed parameters here, so the first row comes right after the command word.
             c.PermFind(Ids{4353, 4354}, found);
         },
         "permfind permid=4353|permid=4354"},
        {[&](TQuorinTS3& c) {
             c.PermFind(Names{"i_a", "i|b"}, found);
         },
         "permfind permsid=i_a|permsid=i\\pb"},
        {[&](TQuorinTS3& c) { c.PermFind(Ids{}, found); }, "permfind "},
        {[&](TQuorinTS3& c) { c.PermFind(Names{}, found); }, "permfind "},
        {[&](TQuorinTS3& c) { c.PermReset(token); }, "permreset"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

// Records which array form a call reached, so that the single-value forms are seen to go
// through the virtual array forms that a subclass may override.
class TQueryFormProbe : public TQuorinTS3 {
public:
    using TQuorinTS3::PermFind;
    using TQuorinTS3::PermIDGetByName;
    using TQuorinTS3::PermOverview;
    using TQuorinTS3::TQuorinTS3;

    // Mark of the array form entered last, cleared by the test before every case.
    std::string reached;

    void PermIDGetByName(const Names& permsid, TPermIDGetByNameResponse& response) override {
        // Set before forwarding, so it stands even if the base method throws.
        reached = "PermIDGetByName names";
        // The qualified name calls the base version; an unqualified call would dispatch back to
        // this override without end.
        TQuorinTS3::PermIDGetByName(permsid, response);
    }
    void PermOverview(std::int64_t cid, std::int64_t cldbid, const Ids& permid,
                      TPermOverviewResponse& response) override {
        reached = "PermOverview ids";
        TQuorinTS3::PermOverview(cid, cldbid, permid, response);
    }
    void PermOverview(std::int64_t cid, std::int64_t cldbid, const Names& permsid,
                      TPermOverviewResponse& response) override {
        reached = "PermOverview names";
        TQuorinTS3::PermOverview(cid, cldbid, permsid, response);
    }
    void PermFind(const Ids& permid, TPermFindResponse& response) override {
        reached = "PermFind ids";
        TQuorinTS3::PermFind(permid, response);
    }
    void PermFind(const Names& permsid, TPermFindResponse& response) override {
        reached = "PermFind names";
        TQuorinTS3::PermFind(permsid, response);
    }
};

using PermissionQueryForwarding = TClientFixture<TQueryFormProbe>;

// Checks both the line and the array form behind it. PermOverview without a permission argument
// also passes through the id form and sends permid=0.
TEST_F(PermissionQueryForwarding, SingleValueFormsGoThroughTheArrayForms) {
    struct Case {
        Call call;
        std::string reached;
        std::string line;
    };
    TPermIDGetByNameResponse ids;
    TPermOverviewResponse overview;
    TPermFindResponse found;
    const std::string name = "i_a b";
    const std::vector<Case> cases = {
        {[&](TQuorinTS3& c) { c.PermIDGetByName(name, ids); }, "PermIDGetByName names",
         "permidgetbyname permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.PermOverview(3, 12, std::int64_t{4353}, overview); }, "PermOverview ids",
         "permoverview cid=3 cldbid=12 permid=4353"},
        {[&](TQuorinTS3& c) { c.PermOverview(3, 12, name, overview); }, "PermOverview names",
         "permoverview cid=3 cldbid=12 permsid=i_a\\sb"},
        {[&](TQuorinTS3& c) { c.PermOverview(3, 12, overview); }, "PermOverview ids",
         "permoverview cid=3 cldbid=12 permid=0"},
        {[&](TQuorinTS3& c) { c.PermFind(std::int64_t{4353}, found); }, "PermFind ids", "permfind permid=4353"},
        {[&](TQuorinTS3& c) { c.PermFind(name, found); }, "PermFind names", "permfind permsid=i_a\\sb"},
    };
    for (const auto& c : cases) {
        // Makes a call that misses the array forms fail with an empty mark, not with that of the
        // previous case.
        client->reached.clear();
        EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
        EXPECT_EQ(client->reached, c.reached) << c.line;
    }
}

// Leading rows that start with group_id_end fill their own array; from the first other row on,
// every row is a permission row.
TEST_F(PermissionQueries, PermissionListSplitsLeadingGroupRowsFromPermissionRows) {
    struct Case {
        std::string dataLine;
        TPermissionListResponse expected;
    };
    // A missing permid reads as -1 and missing text as "". In the mixed-case reply,
    // GROUP_ID_END=10 marks a group row but has no lower-case key, giving -1, while the next row
    // yields 21. A group_id_end row after a permission row adds permid -1 and empty texts.
    const std::vector<Case> cases = {
        {"permid=1 permname=b_a permdesc=Read\\sit|permid=2 permname=b_b",
         {{}, {1, 2}, {"b_a", "b_b"}, {"Read it", ""}}},
        {"group_id_end=10|group_id_end=20|group_id_end=30|permid=1 permname=b_a permdesc=x|permdesc=y|permid=3",
         {{10, 20, 30}, {1, -1, 3}, {"b_a", "", ""}, {"x", "y", ""}}},
        // The prefix is found in any case; the value itself is looked up under the lower-case key.
        {"GROUP_ID_END=10|Group_Id_End=20 group_id_end=21|permid=5", {{-1, 21}, {5}, {""}, {""}}},
        // Only the leading rows are group rows.
        {"group_id_end=10|permid=1 permname=b_a|group_id_end=20", {{10}, {1, -1}, {"b_a", ""}, {"", ""}}},
        {"group_id_end=10|group_id_end=20", {{10, 20}, {}, {}, {}}},
        {"", {{}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        // Old entries of unequal length must be gone afterwards, also when the reply has no data.
        TPermissionListResponse response{{99}, {99, 98}, {"old"}, {"old"}};
        Sent([&] { client->PermissionList(true, response); }, Answer(c.dataLine));
        EXPECT_EQ(Fields(response), Fields(c.expected)) << c.dataLine;
    }
}

// The rows of the reply, not those of the request, set the array lengths: one requested name is
// answered with two rows and both are stored.
TEST_F(PermissionQueries, QueriesFillTheirRecordsRowByRow) {
    struct IdCase {
        std::string dataLine;
        TPermIDGetByNameResponse expected;
    };
    for (const auto& c : std::vector<IdCase>{
             {"permsid=b_serverinstance_help_view permid=4353|permsid=b_serverinstance_info_view permid=4355",
              {{"b_serverinstance_help_view", "b_serverinstance_info_view"}, {4353, 4355}}},
             {"permid=7|permsid=i_a\\sb", {{"", "i_a b"}, {7, -1}}},
             {"", {{}, {}}},
         }) {
        TPermIDGetByNameResponse response{{"old"}, {1, 2}};
        Sent([&] { client->PermIDGetByName(Names{"x"}, response); }, Answer(c.dataLine));
        EXPECT_EQ(Fields(response), Fields(c.expected)) << c.dataLine;
    }

    struct OverviewCase {
        std::string dataLine;
        TPermOverviewResponse expected;
    };
    // The row t=2 lacks the other keys, so its numbers become -1 and its flags false. In the row
    // before, n=1 gives true but s=2 gives false.
    for (const auto& c : std::vector<OverviewCase>{
             {"t=0 id1=2 id2=0 p=4353 v=1 n=0 s=1|t=1 id1=5 id2=3 p=4354 v=-1 n=1 s=2|t=2",
              {{0, 1, 2},
               {2, 5, -1},
               {0, 3, -1},
               {4353, 4354, -1},
               {1, -1, -1},
               {false, true, false},
               {true, false, false}}},
             {"", {{}, {}, {}, {}, {}, {}, {}}},
         }) {
        TPermOverviewResponse response{{9}, {9}, {9}, {9}, {9}, {true}, {true}};
        Sent([&] { client->PermOverview(3, 12, Ids{0}, response); }, Answer(c.dataLine));
        EXPECT_EQ(Fields(response), Fields(c.expected)) << c.dataLine;
    }

    struct FindCase {
        std::string dataLine;
        TPermFindResponse expected;
    };
    // Rows stay aligned across the arrays: the second one has no p, so -1 fills its place.
    for (const auto& c : std::vector<FindCase>{
             {"t=0 id1=6 id2=0 p=4353|t=4 id1=3 id2=12", {{0, 4}, {6, 3}, {0, 12}, {4353, -1}}},
             {"", {{}, {}, {}, {}}},
         }) {
        TPermFindResponse response{{9}, {9}, {9}, {9}};
        Sent([&] { client->PermFind(Ids{4353}, response); }, Answer(c.dataLine));
        EXPECT_EQ(Fields(response), Fields(c.expected)) << c.dataLine;
    }

    struct TokenCase {
        std::string dataLine;
        std::string expected;
    };
    // The escaped slash \/ is decoded to /, and the last = belongs to the value because the first
    // one ends the key. A reply without data empties the token.
    for (const auto& c : std::vector<TokenCase>{
             {"token=ab\\/cd+ef=", "ab/cd+ef="},
             {"", ""},
         }) {
        std::string token = "old";
        Sent([&] { client->PermReset(token); }, Answer(c.dataLine));
        EXPECT_EQ(token, c.expected) << c.dataLine;
    }
}

// Each call has its own target, so one comparison after the loop is enough to find a record that
// was written despite the error.
TEST_F(PermissionQueries, ErrorsRaiseBeforeTheRecordIsTouched) {
    const TPermissionListResponse oldList{{1}, {2}, {"n"}, {"d"}};
    const TPermIDGetByNameResponse oldIds{{"n"}, {2}};
    const TPermOverviewResponse oldOverview{{1}, {2}, {3}, {4}, {5}, {true}, {true}};
    const TPermFindResponse oldFound{{1}, {2}, {3}, {4}};
    auto list = oldList;
    auto ids = oldIds;
    auto overview = oldOverview;
    auto found = oldFound;
    std::string token = "old";
    const std::vector<std::function<void()>> calls = {
        [&] { client->PermissionList(true, list); },
        [&] { client->PermIDGetByName(Names{"x"}, ids); },
        [&] { client->PermOverview(3, 12, overview); },
        [&] { client->PermFind(Ids{4353}, found); },
        [&] { client->PermReset(token); },
    };
    for (const auto& call : calls) {
        // One data line carries keys that the different queries look for, such as group_id_end,
        // permid, t and token. A query that stored its data before seeing the error line would
        // therefore change its target.
        server.Expect(ReplyLines({"group_id_end=9|permid=7 permsid=x t=0 p=1 token=new",
                                  "error id=1281 msg=database\\sempty\\sresult\\sset"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    EXPECT_EQ(Fields(list), Fields(oldList));
    EXPECT_EQ(Fields(ids), Fields(oldIds));
    EXPECT_EQ(Fields(overview), Fields(oldOverview));
    EXPECT_EQ(Fields(found), Fields(oldFound));
    EXPECT_EQ(token, "old");
}

}  // namespace
}  // namespace quorin

// The rows of the list records (Rows(): a row per listed item, a member per column) and the rule
// that every fill of a list record starts from an empty record.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ClientFixture.h"
#include "query/protocol/FieldReadings.h"

namespace quorin {
namespace rows_test {

using namespace quorin::testing;
using Rows = TClientFixture<TQuorinTS3>;

// One row type per record, reachable under both names; one check per kind of column.
static_assert(std::is_same_v<TClientListResponse::TRow, TClientListRow>);
static_assert(std::is_same_v<decltype(TClientListRow::clid), const std::int64_t&>);
static_assert(std::is_same_v<decltype(TClientListRow::client_nickname), const std::string&>);
static_assert(std::is_same_v<decltype(TClientListRow::client_type), bool>);
static_assert(std::is_same_v<decltype(TClientListRow::client_servergroups), const std::vector<std::int64_t>&>);
static_assert(std::is_same_v<decltype(TChannelListRow::channel_codec), const std::uint8_t&>);
static_assert(std::is_same_v<decltype(TFtListRow::current_speed), const double&>);
static_assert(std::ranges::forward_range<decltype(std::declval<const TClientListResponse&>().Rows())>);
static_assert(std::ranges::sized_range<decltype(std::declval<const TClientListResponse&>().Rows())>);
// No rows of a temporary record, which would be gone before the rows are read.
template <class R>
constexpr bool HasRowsOfTemporary = requires {
    std::declval<R>().Rows();
};
static_assert(!HasRowsOfTemporary<TClientListResponse> && !HasRowsOfTemporary<const TClientListResponse>);
static_assert(requires(const TClientListResponse& list) { list.Rows(); });
// The records stay aggregates with their members as they were.
static_assert(std::is_aggregate_v<TClientListResponse> && std::is_aggregate_v<TClientDBListResponse>);

// What a row reads for a column that does not reach it is what the record reads for a missing key.
TEST(RowsMissingColumn, ReadsAsTheRecordReadsAMissingKey) {
    const auto check = [](auto typed, const char* kind) {
        using T = decltype(typed);
        const T read = ReadValue<T>(std::nullopt, "", "key", TReading::Default, 0);
        EXPECT_EQ(ColumnElement(std::vector<T>{}, 0), read) << kind;
        EXPECT_EQ(ColumnElement(std::vector<T>(2, T{}), 2), read) << kind;
    };
    check(std::int64_t{}, "number");
    check(std::uint8_t{}, "byte");
    check(std::uint16_t{}, "16-bit number");
    check(std::uint64_t{}, "unsigned number");
    check(double{}, "real");
    check(bool{}, "flag");
    check(std::string{}, "text");
    check(std::vector<std::int64_t>{}, "list");
}

TEST_F(Rows, ClientListRowsReadTheColumnsTheReplyCarried) {
    // No options: the option columns are not in the reply; the third row lacks two keys as well.
    TClientListResponse list;
    Sent([&] { client->ClientList(false, false, false, false, false, false, false, false, false, false, list); },
         ReplyLines({"clid=1 cid=1 client_database_id=1 client_nickname=serveradmin client_type=1|"
                     "clid=5 cid=7 client_database_id=18 client_nickname=Jörg\\s\\p\\sMüller client_type=0|"
                     "clid=9 cid=7 client_nickname=Ана",
                     OkLine}));
    const auto rows = list.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows.empty());

    EXPECT_EQ(rows[1].clid, 5);
    EXPECT_EQ(rows[1].cid, 7);
    EXPECT_EQ(rows[1].client_nickname, "Jörg | Müller");
    EXPECT_EQ(&rows[1].client_nickname, &list.client_nickname[1]) << "a row refers to the record's element";
    EXPECT_TRUE(rows[0].client_type);
    EXPECT_EQ(rows[2].client_database_id, -1);
    EXPECT_FALSE(rows[2].client_type);
    for (const auto& row : rows) {
        EXPECT_EQ(row.client_idle_time, -1);
        EXPECT_EQ(row.client_talk_power, -1);
        EXPECT_FALSE(row.client_away);
        EXPECT_FALSE(row.overwolf);
        EXPECT_EQ(row.client_unique_identifier, "");
        EXPECT_TRUE(row.client_servergroups.empty());
    }

    std::vector<std::int64_t> clids;
    std::vector<std::string> nicknames;
    for (const auto& row : list.Rows()) {
        clids.push_back(row.clid);
        nicknames.push_back(row.client_nickname);
    }
    EXPECT_EQ(clids, (std::vector<std::int64_t>{1, 5, 9}));
    EXPECT_EQ(nicknames, (std::vector<std::string>{"serveradmin", "Jörg | Müller", "Ана"}));
    const auto found = std::ranges::find_if(rows, [](const TClientListRow& row) { return row.clid == 9; });
    ASSERT_NE(found, rows.end());
    EXPECT_EQ((*found).client_nickname, "Ана");
}

TEST_F(Rows, RowsOfRecordsWithFieldsBesideTheirColumns) {
    // The group rows of permissionlist are no rows of the permissions.
    TPermissionListResponse permissions;
    Sent([&] { client->PermissionList(true, permissions); },
         ReplyLines({"group_id_end=10|group_id_end=20|permid=1 permname=b_a permdesc=x|permid=2|permname=c", OkLine}));
    EXPECT_EQ(permissions.group_id_end, (std::vector<std::int64_t>{10, 20}));
    const auto rows = permissions.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].permname, "b_a");
    EXPECT_EQ(rows[1].permid, 2);
    EXPECT_EQ(rows[1].permdesc, "");
    EXPECT_EQ(rows[2].permid, -1);

    // The total of clientdblist comes once; the rows beside it.
    TClientDBListResponse clients;
    Sent([&] { client->ClientDBList(0, 10, true, clients); },
         ReplyLines({"count=12 cldbid=1 client_nickname=a|cldbid=2 client_nickname=b client_lastip=::1", OkLine}));
    EXPECT_EQ(clients.count, 12);
    ASSERT_EQ(clients.Rows().size(), 2u);
    EXPECT_EQ(clients.Rows()[1].client_lastip, "::1");
    EXPECT_EQ(clients.Rows()[0].client_created, -1);
}

TEST_F(Rows, EveryFillStartsFromAnEmptyRecord) {
    const auto list = [&](bool times, TClientListResponse& response) {
        client->ClientList(false, false, false, times, false, false, false, false, false, false, response);
    };
    const std::string row1 = "clid=1 cid=1 client_database_id=1 client_nickname=a client_type=0 client_idle_time=10";
    const std::string row2 = "clid=2 cid=1 client_database_id=2 client_nickname=b client_type=0 client_idle_time=20";
    const std::string row3 = "clid=3 cid=1 client_database_id=3 client_nickname=c client_type=0 client_idle_time=30";
    TClientListResponse clients;

    Sent([&] { list(true, clients); }, ReplyLines({row1 + "|" + row2 + "|" + row3, OkLine}));
    EXPECT_EQ(clients.client_idle_time, (std::vector<std::int64_t>{10, 20, 30}));

    // Without -times the same rows leave client_idle_time empty, though the reply carries the key.
    Sent([&] { list(false, clients); }, ReplyLines({row1 + "|" + row2 + "|" + row3, OkLine}));
    EXPECT_EQ(clients.clid, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(clients.client_idle_time.empty());
    for (const auto& row : clients.Rows()) EXPECT_EQ(row.client_idle_time, -1) << row.clid;

    // A client left: -times first, then fewer rows without it; no column keeps a third element.
    Sent([&] { list(true, clients); }, ReplyLines({row1 + "|" + row2 + "|" + row3, OkLine}));
    Sent([&] { list(false, clients); }, ReplyLines({row1 + "|" + row3, OkLine}));
    EXPECT_EQ(clients.clid, (std::vector<std::int64_t>{1, 3}));
    EXPECT_TRUE(clients.client_idle_time.empty());
    EXPECT_EQ(clients.Rows().size(), 2u) << "a column longer than the rows kept old elements";

    // A reply without rows empties every column.
    Sent([&] { list(true, clients); }, Ok());
    EXPECT_TRUE(clients.clid.empty());
    EXPECT_TRUE(clients.client_idle_time.empty());
    EXPECT_TRUE(clients.Rows().empty());
}

}  // namespace rows_test
}  // namespace quorin

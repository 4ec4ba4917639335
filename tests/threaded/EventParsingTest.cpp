// What the notification parser makes of lines that no server was seen to send: it must read them
// without raising, since a raise would stop the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "threaded/EventParsing.h"

// The expected records name only the fields a line sets; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorin {
namespace {

using P = TEventProperties;

TEST(EventParsing, OddLinesReadWithoutRaising) {
    const struct {
        const char* name;
        std::string line;
        TEventRows expected;
    } cases[] = {
        {"an unknown notification has no records", "notifybanupdate op=add banid=3", {}},
        {"a name that only begins like an event is none", "notifyclientmovedx clid=1", {}},
        {"a line without pairs is one record with nothing set", "notifyclientmoved",
         std::vector<TClientMovedEvent>{{}}},
        {"a group list that does not read is left empty and keeps its text",
         "notifycliententerview clid=5 client_servergroups=6,x,8",
         std::vector<TClientEnterViewEvent>{
             {.clid = 5, .properties = P{{"clid", "5"}, {"client_servergroups", "6,x,8"}}}}},
        {"a repeated key: the first counts, both are kept", "notifychanneldeleted cid=1 cid=2",
         std::vector<TChannelDeletedEvent>{{.cid = 1, .properties = P{{"cid", "1"}, {"cid", "2"}}}}},
        {"an empty row takes every key of the row before; double blanks and a final bar are nothing",
         "notifychannelpasswordchanged  cid=4 x||",
         std::vector<TChannelPasswordChangedEvent>{{.cid = 4, .properties = P{{"cid", "4"}, {"x", ""}}},
                                                   {.cid = 4, .properties = P{{"cid", "4"}, {"x", ""}}}}},
        {"a bare key holds no value: a later pair with the key counts", "notifychanneldeleted cid cid=7",
         std::vector<TChannelDeletedEvent>{{.cid = 7, .properties = P{{"cid", ""}, {"cid", "7"}}}}},
        {"keys of the field's length that differ in their first or a later byte, keys that begin like it, an "
         "empty key and escaped values",
         "notifyclientmoved dlid=8 clix=7 cli=6 clidx=9 clid=3 =5 reasonmsg=a\\sb\\p invokername=\\\\x",
         std::vector<TClientMovedEvent>{{.reasonmsg = "a b|",
                                         .clid = 3,
                                         .invokername = "\\x",
                                         .properties = P{{"dlid", "8"},
                                                         {"clix", "7"},
                                                         {"cli", "6"},
                                                         {"clidx", "9"},
                                                         {"clid", "3"},
                                                         {"", "5"},
                                                         {"reasonmsg", "a b|"},
                                                         {"invokername", "\\x"}}}}},
        // A number that does not read is 0 when a blank follows it and -3 when it ends the line,
        // also when the line goes on with keys carried forward.
        {"a number that does not read, before a blank, at the end, before carried keys",
         "notifychanneldeleted cid=x |cid=y|invokerid=2|cid=z",
         std::vector<TChannelDeletedEvent>{
             {.cid = 0, .properties = P{{"cid", "x"}}},
             {.cid = -3, .properties = P{{"cid", "y"}}},
             {.cid = -3, .invokerid = 2, .properties = P{{"invokerid", "2"}, {"cid", "y"}}},
             {.cid = 0, .invokerid = 2, .properties = P{{"cid", "z"}, {"invokerid", "2"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseNotification(c.line), c.expected);
    }
}

// Empty rows that each take a long value from the row before would make the records many times
// the line: such a line gives none. A real mass move, as long or longer, is read whole.
TEST(EventParsing, RecordsBeyondTheLinesBudgetGiveNoneAndRealRowsAreRead) {
    const std::string head = "notifyclientmoved ctid=2 reasonid=1 invokerid=3 invokername=";
    std::string carried = head;
    carried.append(1024, 'v').append(" clid=1").append(20000, '|');
    EXPECT_TRUE(std::get<std::vector<TClientMovedEvent>>(ParseNotification(carried)).empty());

    std::string moved = head;
    moved.append("Night\\sWatch clid=1");
    for (int clid = 2; clid <= 20000; ++clid) moved.append("|clid=").append(std::to_string(clid));
    const TEventRows rows = ParseNotification(moved);
    const auto& records = std::get<std::vector<TClientMovedEvent>>(rows);
    ASSERT_EQ(records.size(), 20000u);
    EXPECT_EQ(records.back().clid, 20000);
    EXPECT_EQ(records.back().ctid, 2);
    EXPECT_EQ(records.back().invokername, "Night Watch");
}

// The reader keeps its room for rows from line to line: a line gives its own rows only, after a
// line of a few rows and after one of many.
TEST(EventParsing, EachLineGivesOnlyItsOwnRows) {
    std::string many = "notifychanneldeleted cid=1";
    for (int cid = 2; cid <= 100; ++cid) many.append("|cid=").append(std::to_string(cid));
    for (const std::string& before : {std::string("notifychanneldeleted cid=1|cid=2|cid=3"), many}) {
        SCOPED_TRACE(before.substr(0, 40));
        const std::size_t rowsBefore = std::get<std::vector<TChannelDeletedEvent>>(ParseNotification(before)).size();
        EXPECT_EQ(rowsBefore, static_cast<std::size_t>(std::count(before.begin(), before.end(), '|') + 1));
        EXPECT_EQ(ParseNotification("notifychanneldeleted cid=9"),
                  TEventRows(std::vector<TChannelDeletedEvent>{{.cid = 9, .properties = P{{"cid", "9"}}}}));
        EXPECT_EQ(ParseNotification("notifychanneldeleted cid=7|cid=8"),
                  TEventRows(std::vector<TChannelDeletedEvent>{{.cid = 7, .properties = P{{"cid", "7"}}},
                                                               {.cid = 8, .properties = P{{"cid", "8"}}}}));
    }
}

}  // namespace
}  // namespace quorin

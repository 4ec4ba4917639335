/*
 * Pins what the lookups return for short literal reply lines, with the unusual inputs outnumbering
 * the plain ones. A key is searched in the raw line, and ReadNumber and ReadReal report trouble
 * through their return value: -1 for a missing key, other codes for a value that cannot be used.
 * Input that ReadReal or ReadServerGroups cannot convert raises TConvertError instead. The
 * splitting tests cover the step before a lookup, cutting a reply into lines and a line into rows.
 */
#include <gtest/gtest.h>

#include "query/protocol/Errors.h"
#include "query/protocol/FieldTable.h"
#include "query/protocol/ReplyLines.h"
#include "query/protocol/ValueLookup.h"

namespace quorin {
namespace {

TEST(ValueLookup, NumbersAndTheirDefaults) {
    struct Case {
        const char* key;
        const char* line;
        std::int64_t expected;
    };
    // The result for an unusable value depends on what follows it: n=abc gives 0 when a blank
    // comes next and -3 when the line ends there. A caller therefore cannot tell the first case
    // from a real 0.
    const std::vector<Case> cases = {
        {"id", "error id=0 msg=ok", 0},
        {"failed_permid", "error id=0 msg=ok", -1},
        {"n", "n=abc x=1", 0},   // unusable value followed by a blank
        {"n", "x=1 n=abc", -3},  // unusable value at the end of the line
        {"n", "n= x=1", 0},
        {"n", "x=1 n=", -3},
        {"x", "x=1 x=2", 1},        // the first occurrence wins
        {"id", "client_id=5", -1},  // whole keys only
        {"n", "n=-42", -42},
        {"n", "n=9223372036854775808", -3},  // beyond 64 bits
        {"n", "n=+7", 7},
        {"n", "n=+-5", -3},  // one sign only
        {"n", "n=+-5 x=1", 0},
        {"n", "x=1 n=+", -3},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadNumber(c.line, c.key), c.expected) << c.key << " in " << c.line;
}

TEST(ValueLookup, TextUnsignedAndReal) {
    EXPECT_EQ(ReadText("error id=0 msg=ok", "msg"), "ok");
    EXPECT_EQ(ReadText("name=a\\sb", "name"), "a b");
    EXPECT_EQ(ReadText("a=1 b=2|a=3 b=4", "b"), "2|a=3");  // a row's last value runs into the next row
    EXPECT_EQ(ReadText("a=1 b=2|a=3 b=4", "missing"), "");
    EXPECT_EQ(ReadText("client_away_message client_away=0", "client_away_message"), "");

    // The largest 64-bit unsigned value comes back as -1, its bit pattern read as signed. A
    // missing key gives 0 here, not the -1 of ReadNumber.
    EXPECT_EQ(ReadUnsigned("q=18446744073709551615", "q"), -1);
    EXPECT_EQ(ReadUnsigned("q=-5", "q"), 0);
    EXPECT_EQ(ReadUnsigned("x=1", "q"), 0);

    // The letters of the key inside pingx already decide the result: no '=' follows them, so it is
    // -2.0 although ping=1.5 comes later.
    EXPECT_EQ(ReadReal("pingx=3 ping=1.5", "ping"), -2.0);
    EXPECT_EQ(ReadReal("a=1 ping=1.5", "ping"), 1.5);
    EXPECT_EQ(ReadReal("a=1", "ping"), -1.0);
    EXPECT_EQ(ReadReal("ping a=1", "ping"), -2.0);
    EXPECT_THROW(ReadReal("ping=1.5x", "ping"), TConvertError);
}

TEST(ValueLookup, SplitsRows) {
    using Rows = std::vector<std::string_view>;
    EXPECT_EQ(SplitRowViews(""), Rows{});
    EXPECT_EQ(SplitRowViews("a=1"), Rows{"a=1"});
    // A closing '|' adds no row, while an empty row between two bars is kept.
    EXPECT_EQ(SplitRowViews("a=1|a=2|"), (Rows{"a=1", "a=2"}));
    EXPECT_EQ(SplitRowViews("a=1||a=2"), (Rows{"a=1", "", "a=2"}));
}

TEST(ValueLookup, SplitsReplyLinesAtTheWireLineEnd) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitReplyLines("x=1\n\rerror id=0 msg=ok"), (Lines{"x=1", "error id=0 msg=ok"}));
    EXPECT_EQ(SplitReplyLines("a\n\r\n\rb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitReplyLines(""), Lines{});
}

TEST(Readings, ServerGroupsShortTextAndOverwolf) {
    EXPECT_EQ(ReadServerGroups("client_servergroups=6,8,10", "client_servergroups"),
              (std::vector<std::int64_t>{6, 8, 10}));
    EXPECT_TRUE(ReadServerGroups("client_servergroups", "client_servergroups").empty());
    EXPECT_THROW(ReadServerGroups("client_servergroups=6,x", "client_servergroups"), TConvertError);
    // 2147483648 is one more than a signed 32-bit number holds, so ids are limited to that range
    // although the result has 64-bit elements.
    EXPECT_THROW(ReadServerGroups("client_servergroups=2147483648", "client_servergroups"), TConvertError);
    EXPECT_THROW(ReadServerGroups("client_servergroups=6,+-8", "client_servergroups"), TConvertError);

    EXPECT_EQ(CutToCharacters("DEU", 2), "DE");
    EXPECT_EQ(CutToCharacters("ÄÖÜ", 2), "ÄÖ");  // never inside a character
    EXPECT_EQ(CutToCharacters("D", 2), "D");

    EXPECT_TRUE(ReadOverwolf("client_badges=overwolf=1", "client_badges"));
    EXPECT_TRUE(ReadOverwolf("client_badges=Overwolf=1:badges=c2368518-3728", "client_badges"));
    EXPECT_TRUE(ReadOverwolf("client_badges=badges=x:overwolf=1", "client_badges"));
    EXPECT_FALSE(ReadOverwolf("client_badges=overwolf=0", "client_badges"));
    EXPECT_FALSE(ReadOverwolf("client_badges=Overwolf=0:badges=1", "client_badges"));
    EXPECT_FALSE(ReadOverwolf("x=1", "client_badges"));
}

}  // namespace
}  // namespace quorin

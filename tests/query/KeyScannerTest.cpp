#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "query/protocol/FieldTable.h"
#include "query/protocol/KeyScanner.h"

namespace quorin {
namespace {

struct TFindCase {
    std::string line;
    std::string key;
    std::optional<std::string> value;  // still escaped
    bool endsLine;
};

// One key at a time, scanned in a whole line and as the row after a row of other keys.
std::optional<TRawValue> ScannedAlone(const std::string& line, const std::string& key, bool asRow) {
    TKeyScanner scanner;
    const std::size_t slot = scanner.Add(key);
    if (asRow) scanner.ScanRow("other=1 " + key + "x=2 " + key);
    asRow ? scanner.ScanRow(line) : scanner.Scan(line);
    return scanner.Value(slot);
}

TEST(KeyScanner, FindsWhatFindValueFinds) {
    const std::vector<TFindCase> cases = {
        {"clid=1 cid=2", "cid", "2", true},
        {"clid=1 cid=2", "clid", "1", false},
        {"x=1 x=2", "x", "1", false},                // the first occurrence wins
        {"x x=2 x=3", "x", "2", false},              // a token without "=" is no pair
        {"client_id=5", "id", std::nullopt, false},  // whole keys only
        {"id=5", "client_id", std::nullopt, false},
        {"a=b=c d=1", "a", "b=c", false},  // the value runs to the blank
        {"a=b=c d=1", "a=b", "c", false},  // a key holding "=" matches across it
        {"a=b=c", "b", std::nullopt, false},
        {"n= x=1", "n", "", false},
        {"x=1 n=", "n", "", true},
        {"x=1  n=2", "n", "2", true},  // an empty token between two blanks
        {"n=2 ", "n", "2", false},     // a final blank: something follows the value
        {"=5 x=1", "", "5", false},
        {"", "x", std::nullopt, false},
        {"a=1|b=2 c=3", "a", "1|b=2", false},  // a whole data line: rows run together
    };
    for (const auto& c : cases) {
        const auto scanned = FindValue(c.line, c.key);
        ASSERT_EQ(scanned.has_value(), c.value.has_value()) << c.key << " in " << c.line;
        if (c.value) {
            EXPECT_EQ(scanned->text, *c.value) << c.key << " in " << c.line;
            EXPECT_EQ(scanned->endsLine, c.endsLine) << c.key << " in " << c.line;
        }
        for (const bool asRow : {false, true}) {
            const auto found = ScannedAlone(c.line, c.key, asRow);
            ASSERT_EQ(found.has_value(), c.value.has_value()) << c.key << " in " << c.line << " as row " << asRow;
            if (!c.value) continue;
            EXPECT_EQ(found->text, *c.value) << c.key << " in " << c.line << " as row " << asRow;
            EXPECT_EQ(found->endsLine, c.endsLine) << c.key << " in " << c.line << " as row " << asRow;
        }
    }
}

// Enough pairs to grow the table, every key twice, and then a line that lacks most of them: each
// key gives its first value, and nothing of the earlier line is left.
TEST(KeyScanner, ManyRepeatedKeysAndAFreshLine) {
    std::string line;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 100; ++k) line += "key_" + std::to_string(k) + "=" + std::to_string(round * 1000 + k) + " ";
    line += "last=end";
    std::vector<std::string> keys;
    for (int k = 0; k < 100; ++k) keys.push_back("key_" + std::to_string(k));
    keys.push_back("last");
    TKeyScanner scanner;
    for (const std::string& key : keys) scanner.Add(key);
    scanner.Scan(line);
    for (std::size_t k = 0; k < 100; ++k) {
        const auto value = scanner.Value(k);
        ASSERT_TRUE(value) << k;
        EXPECT_EQ(value->text, std::to_string(k));
        EXPECT_FALSE(value->endsLine);
    }
    ASSERT_TRUE(scanner.Value(100));
    EXPECT_TRUE(scanner.Value(100)->endsLine);

    scanner.Scan("key_7=x");
    EXPECT_EQ(scanner.Value(7)->text, "x");
    EXPECT_FALSE(scanner.Value(8));
    EXPECT_FALSE(scanner.Value(100));
}

struct TRows {
    std::vector<std::int64_t> clid;
    std::vector<std::string> client_nickname;
};

// The rows of a list are read through one index per row: a repeated key in a row gives its first
// value, and an unusable number is 0 when a blank follows it and -3 when it ends the row.
TEST(KeyScanner, ListRowsReadAsTheGettersReadThem) {
    const TArrayTable<TRows> table = {
        ArrayField("clid", &TRows::clid),
        ArrayField("client_nickname", &TRows::client_nickname),
    };
    TRows rows;
    ReadRows(
        "clid=1 clid=2 client_nickname=a\\sb|clid=x client_nickname=c client_nickname=d|"
        "client_nickname=e clid=y|client_nickname=f",
        rows, table);
    EXPECT_EQ(rows.clid, (std::vector<std::int64_t>{1, 0, -3, -1}));
    EXPECT_EQ(rows.client_nickname, (std::vector<std::string>{"a b", "c", "e", "f"}));
}

// Each row is first read as if its keys stood where those of the row before stood: rows that
// keep, change, lengthen, shorten or break that order, keys that begin like the expected one,
// tokens without "=" and keys long enough to span many bytes are all read as the getters read
// them.
TEST(KeyScanner, RowsReadAsTheGettersReadThemWhateverOrderTheirKeysTake) {
    const std::string longKey = "client_channel_group_inherited_channel_id";
    const std::string line =
        "clid=1 client_nickname=a " + longKey + "=7 cid=2|clid=3 client_nickname=b " + longKey +
        "=8 cid=4|client_nickname=c clid=5 cid=6 " + longKey + "=9|clid_x=1 clid=7 client_nickname " + longKey +
        " cid=8|clid=9|cid=10 client_nickname=d\\s\\p clid=11 " + longKey +
        "=10 extra=1|clid=12 client_nickname=" + std::string(40, 'e') + " " + longKey + "=11 cid=13|clid=|=1 clid=14";
    struct TWide {
        std::vector<std::int64_t> clid, cid, inherited;
        std::vector<std::string> client_nickname;
    };
    const TArrayTable<TWide> table = {
        ArrayField("clid", &TWide::clid),
        ArrayField("cid", &TWide::cid),
        ArrayField(longKey, &TWide::inherited),
        ArrayField("client_nickname", &TWide::client_nickname),
    };
    TWide wide;
    ReadRows(line, wide, table);
    const std::vector<std::string_view> rows = SplitRowViews(line);
    ASSERT_EQ(wide.clid.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(wide.clid[i], ReadNumber(rows[i], "clid")) << rows[i];
        EXPECT_EQ(wide.cid[i], ReadNumber(rows[i], "cid")) << rows[i];
        EXPECT_EQ(wide.inherited[i], ReadNumber(rows[i], longKey)) << rows[i];
        EXPECT_EQ(wide.client_nickname[i], ReadText(rows[i], "client_nickname")) << rows[i];
    }
    EXPECT_EQ(wide.client_nickname[5], "d |");
    EXPECT_EQ(wide.clid[3], 7);
}

// A row after the first is read by comparing each token with the key of the row before and then
// searching only its value for the blank that ends it, sixteen bytes at a time. Values of every
// length up to past two such blocks, with the blank at each place, are read as FindValue reads
// them, also when the row ends its buffer (a row of its own heap block, so that a read past it
// is seen by the address sanitizer); so are keys that begin like the expected one, a key that
// begins like a longer one, tokens without "=" and a key repeated in the row.
TEST(KeyScanner, LaterRowsReadAsFindValueWhereverTheirValuesEnd) {
    const std::vector<std::string> keys = {"client_nickname", "cid", "ci", "client_nickname_phonetic"};
    const std::string first = "client_nickname=a cid=1 ci=2 client_nickname_phonetic=b";
    std::vector<std::string> later;
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string value(length, 'v');
        later.push_back("client_nickname=" + value);
        later.push_back("client_nickname=" + value + " cid=" + value);
        later.push_back("client_nickname=" + value + " cid=" + value + " ci=3 client_nickname_phonetic=" + value);
    }
    later.push_back("client_nickname_phonetic=x cid cid=5 ci=6 client_nickname=y");
    later.push_back("client_nicknam=x cid=1 ci=2");
    later.push_back("client_nickname=x client_nickname=y cidx=1 ci=3 cid=4 cid=5");
    later.push_back("client_nickname=x  cid=1");  // an empty token moves the rest by one place
    for (const std::string& row : later) {
        TKeyScanner scanner;
        std::vector<std::size_t> slots;
        for (const std::string& key : keys) slots.push_back(scanner.Add(key));
        scanner.ScanRow(first);
        const auto buffer = std::make_unique<char[]>(row.size());
        std::copy(row.begin(), row.end(), buffer.get());
        const std::string_view view(buffer.get(), row.size());
        scanner.ScanRow(view);
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto expected = FindValue(view, keys[k]);
            const auto found = scanner.Value(slots[k]);
            ASSERT_EQ(found.has_value(), expected.has_value()) << keys[k] << " in " << row;
            if (!expected) continue;
            EXPECT_EQ(found->text.data(), expected->text.data()) << keys[k] << " in " << row;
            EXPECT_EQ(found->text.size(), expected->text.size()) << keys[k] << " in " << row;
            EXPECT_EQ(found->endsLine, expected->endsLine) << keys[k] << " in " << row;
        }
    }
}

}  // namespace
}  // namespace quorin

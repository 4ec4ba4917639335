/*
 * Checks the text message and log commands of the query client: the line each call sends, how log
 * answers are turned into records, and that an error answer throws without touching them. LogView
 * has one form that filters by timestamp and one that reads by position, and each fills its own
 * record type. A spy subclass at the end shows that the short form is passed on to the timestamp
 * form through the virtual call.
 */
#include <cstdint>
#include <tuple>

#include "ClientFixture.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using MessageLogCommands = TClientFixture<TQuorinTS3>;

// Every field, so that whole records compare and print.
auto Tie(const TLogViewResponse& r) { return std::tie(r.timestamp, r.level, r.channel, r.msg); }
// Returns references like the overload above, so the record must live until the comparison is
// over.
auto Tie(const TLogView301Response& r) { return std::tie(r.last_pos, r.file_size, r.l); }

TEST_F(MessageLogCommands, SendTheirLines) {
    struct Case {
        std::function<void(TQuorinTS3&)> call;
        std::string line;
    };
    TLogViewResponse entries;
    TLogView301Response page;
    // A timestamp of 0 is sent, but a negative one, down to INT64_MIN, drops both the timestamp
    // and the comparator. In the position form -1 is an ordinary value and goes out as
    // begin_pos=-1. The lone surrogate 0xD800 has no UTF-8 form and is sent as the replacement
    // character, EF BF BD.
    const std::vector<Case> cases = {
        {[](TQuorinTS3& c) { c.SendTextMessage(3, 1, "hi there|a/b\nc"); },
         "sendtextmessage targetmode=3 target=1 msg=hi\\sthere\\pa\\/b\\nc"},
        {[](TQuorinTS3& c) { c.SendTextMessage(1, 0, ""); }, "sendtextmessage targetmode=1 target=0 msg="},
        {[&](TQuorinTS3& c) { c.LogView(100, entries); }, "logview limitcount=100"},
        {[&](TQuorinTS3& c) { c.LogView(65535, u'<', 0, entries); },
         "logview limitcount=65535 comparator=< timestamp=0"},
        {[&](TQuorinTS3& c) { c.LogView(10, u'>', 1700000000, entries); },
         "logview limitcount=10 comparator=> timestamp=1700000000"},
        {[&](TQuorinTS3& c) { c.LogView(10, u'<', -1, entries); }, "logview limitcount=10"},
        {[&](TQuorinTS3& c) { c.LogView(10, u'<', INT64_MIN, entries); }, "logview limitcount=10"},
        // The comparator goes out as one character, escaped and in UTF-8 like any value.
        {[&](TQuorinTS3& c) { c.LogView(10, u' ', 5, entries); }, "logview limitcount=10 comparator=\\s timestamp=5"},
        {[&](TQuorinTS3& c) { c.LogView(10, u'\u00E4', 5, entries); },
         "logview limitcount=10 comparator=\xC3\xA4 timestamp=5"},
        {[&](TQuorinTS3& c) { c.LogView(10, u'\u2264', 5, entries); },
         "logview limitcount=10 comparator=\xE2\x89\xA4 timestamp=5"},
        {[&](TQuorinTS3& c) { c.LogView(10, char16_t{0xD800}, 5, entries); },
         "logview limitcount=10 comparator=\xEF\xBF\xBD timestamp=5"},
        {[&](TQuorinTS3& c) { c.LogView(std::uint8_t{50}, true, false, 0, page); },
         "logview lines=50 reverse=1 instance=0 begin_pos=0"},
        {[&](TQuorinTS3& c) { c.LogView(std::uint8_t{255}, false, true, -1, page); },
         "logview lines=255 reverse=0 instance=1 begin_pos=-1"},
        {[](TQuorinTS3& c) { c.LogAdd(4, "backup done | ok"); }, "logadd loglevel=4 logmsg=backup\\sdone\\s\\p\\sok"},
        {[](TQuorinTS3& c) { c.GM("Restart in 5\tminutes\\"); }, "gm msg=Restart\\sin\\s5\\tminutes\\\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sent([&] { c.call(*client); }), c.line);
}

TEST_F(MessageLogCommands, LogViewReadsEveryEntry) {
    // The old entry would remain in front of the three new ones if the lists were not cleared.
    TLogViewResponse entries{{99}, {7}, {"stale"}, {"stale"}};
    // The second entry reports a level above 255, the third has no level and no channel.
    Sent([&] { client->LogView(3, entries); },
         ReplyLines({"timestamp=1700000000 level=4 channel=VirtualServer msg=client\\sconnected\\s'a\\pb'|"
                     "timestamp=1700000001 level=258 channel=ServerMain msg=x|timestamp=5 msg=",
                     OkLine}));
    // The level is kept in one byte: 258 becomes 258 - 256 = 2, and the -1 of a missing level
    // becomes 255. A reported level of 255 therefore looks the same as none.
    const TLogViewResponse expected{{1700000000, 1700000001, 5},
                                    {4, 2, 255},
                                    {"VirtualServer", "ServerMain", ""},
                                    {"client connected 'a|b'", "x", ""}};
    EXPECT_EQ(Tie(entries), Tie(expected));

    // The lists still hold three entries here, and a bare ok has to empty them.
    Sent([&] { client->LogView(3, entries); }, Ok());
    EXPECT_EQ(Tie(entries), Tie(TLogViewResponse{}));
}

// Each l of the answer is one log line, but the two positions describe the whole page and are read
// once.
TEST_F(MessageLogCommands, PositionFormReadsPositionsFromTheFirstRowAndEveryLine) {
    struct Case {
        std::string dataLine;
        TLogView301Response expected;
    };
    // In the first case the third row has positions 1 and 2, yet 4096 and 8192 from the first row
    // must stand. A missing position is -1, and an empty data line stands for an answer of only
    // the ok line.
    const std::vector<Case> cases = {
        {"last_pos=4096 file_size=8192 "
         "l=2024-01-01\\s12:00:00.000000\\pINFO\\s\\pVirtualServer\\s\\p\\s\\s1\\p\\slisten|"
         "l=second\\sline|last_pos=1 file_size=2 l=third",
         {4096, 8192, {"2024-01-01 12:00:00.000000|INFO |VirtualServer |  1| listen", "second line", "third"}}},
        {"file_size=10 l=only", {-1, 10, {"only"}}},
        {"", {-1, -1, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataLine);
        // Built anew for each case, so that every case must replace 99 and the stale line by
        // itself.
        TLogView301Response page{99, 99, {"stale"}};
        Sent([&] { client->LogView(std::uint8_t{100}, false, false, 0, page); },
             c.dataLine.empty() ? Ok() : ReplyLines({c.dataLine, OkLine}));
        EXPECT_EQ(Tie(page), Tie(c.expected));
    }
}

TEST_F(MessageLogCommands, AnErrorReplyRaisesBeforeAnythingIsWritten) {
    // Kept as constants next to the copies that the calls receive, so the comparison at the end
    // has untouched values to go by.
    const TLogViewResponse staleEntries{{99}, {7}, {"stale"}, {"stale"}};
    const TLogView301Response stalePage{99, 99, {"stale"}};
    TLogViewResponse entries = staleEntries;
    TLogView301Response page = stalePage;
    const std::vector<std::function<void()>> calls = {
        [&] { client->LogView(10, entries); },
        [&] { client->LogView(10, u'<', 0, entries); },
        [&] { client->LogView(std::uint8_t{10}, false, false, 0, page); },
        [&] { client->SendTextMessage(1, 5, "x"); },
    };
    // The data line holds keys of both record types, so reading it before the error is raised
    // would alter whichever record the call was given. SendTextMessage has no record and only has
    // to throw.
    for (const auto& call : calls) {
        server.Expect(
            ReplyLines({"timestamp=1 level=1 last_pos=1 file_size=1 l=x", "error id=1538 msg=invalid\\sparameter"}));
        EXPECT_THROW(call(), TTS3Error);
    }
    EXPECT_EQ(Tie(entries), Tie(staleEntries));
    EXPECT_EQ(Tie(page), Tie(stalePage));
}

// Sees every call that reaches the timestamp form of LogView.
class TLogViewSpy : public TQuorinTS3 {
public:
    using TQuorinTS3::LogView;
    using TQuorinTS3::TQuorinTS3;
    // Notes the arguments exactly as they arrive, then runs the real command through a qualified
    // call, which avoids calling itself again.
    void LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp,
                 TLogViewResponse& response) override {
        seen.emplace_back(limitcount, comparator, timestamp);
        TQuorinTS3::LogView(limitcount, comparator, timestamp, response);
    }
    std::vector<std::tuple<std::uint16_t, char16_t, std::int64_t>> seen;
};
using LogViewForms = TClientFixture<TLogViewSpy>;

// A subclass that overrides only the timestamp form must see the short calls too.
TEST_F(LogViewForms, ShortFormGoesThroughTheTimestampForm) {
    TLogViewResponse entries;
    EXPECT_EQ(Sent([&] { client->LogView(25, entries); }), "logview limitcount=25");
    using Call = std::tuple<std::uint16_t, char16_t, std::int64_t>;
    // The short form fills in a null comparator and the timestamp -1. The negative timestamp is
    // what keeps both parameters out of the line checked above.
    EXPECT_EQ(client->seen, (std::vector<Call>{{25, u'\0', -1}}));
}

}  // namespace
}  // namespace quorin

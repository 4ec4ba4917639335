#include <gtest/gtest.h>

#include "tool/MovePlan.h"
#include "tool/MoveReport.h"

namespace tandrel {
namespace {

quorin::TClientListResponse Clients(const std::vector<std::tuple<std::int64_t, std::int64_t, std::string>>& rows) {
    quorin::TClientListResponse clients;
    for (const auto& [clid, cid, nickname] : rows) {
        clients.clid.push_back(clid);
        clients.cid.push_back(cid);
        clients.client_nickname.push_back(nickname);
    }
    return clients;
}

TEST(MovePlan, MovesListedClientsOutsideTheChannelAndCountsEachListedNameOnce) {
    // "kim" twice in the list and in two letter cases online, one of them already in the channel;
    // "Ann" only in the channel; "Nobody" and "Gone" offline; the empty line is no name.
    const TNicknameList list({"kim", "KIM", "Ann", "Nobody", "", "Gone"});
    const auto clients = Clients({{3, 1, "Kim"}, {4, 12, "kIm"}, {5, 12, "Ann"}, {6, 1, "Tom"}, {7, 5, "KIM"}});

    const TMovePlan plan = PlanMove(clients, list, 12);

    EXPECT_EQ(plan.Ids(), (std::vector<std::int64_t>{3, 7}));
    EXPECT_EQ(plan.namesListed, 4u);     // kim, ann, nobody, gone
    EXPECT_EQ(plan.namesOnline, 2u);     // kim, ann
    EXPECT_EQ(plan.namesInChannel, 1u);  // ann: kim still has clients outside
    EXPECT_EQ(MoveReportLines(plan, true),
              (std::vector<std::string>{"Moved \"Kim\" (clid 3)", "Moved \"KIM\" (clid 7)",
                                        "Listed names: 2 online, 1 of them already in the channel, 2 not found"}));
    EXPECT_EQ(MoveReportLines(plan, false).front(), "Would move \"Kim\" (clid 3)");

    const TMovePlan nobody = PlanMove(Clients({{3, 1, "Tom"}}), list, 12);
    EXPECT_TRUE(nobody.clients.empty());
    EXPECT_EQ(MoveReportLines(nobody, true),
              std::vector<std::string>{"Listed names: 0 online, 0 of them already in the channel, 4 not found"});
}

// A nickname is shown, never obeyed: no line break, quote or terminal escape of a name reaches
// the console as such.
TEST(MoveReport, QuotesNicknamesSoThatNoneCanBreakALine) {
    EXPECT_EQ(QuotedNickname("Red Fox"), "\"Red Fox\"");
    EXPECT_EQ(QuotedNickname("Σοφία"), "\"Σοφία\"");
    EXPECT_EQ(QuotedNickname("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(QuotedNickname("x\ny\r\tz"), "\"x\\ny\\r\\tz\"");
    EXPECT_EQ(QuotedNickname("\x1B[2Jbell\x07\x7F"), "\"\\x1B[2Jbell\\x07\\x7F\"");
}

}  // namespace
}  // namespace tandrel

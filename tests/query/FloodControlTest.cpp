// Flood control: the server's hints, the pacing window, and the client against a server that
// limits commands as real servers do.
#include <gtest/gtest.h>

#include "LiveServer.h"
#include "query/FloodPacer.h"
#include "query/QuorinTS3A.h"
#include "query/protocol/ServerHints.h"

namespace quorin {
namespace {

using namespace std::chrono_literals;
using namespace quorin::testing;

TEST(ServerHints, FloodAndBanTimesAreReadFromEitherForm) {
    // The flood wait falls back to 1 s when no usable time is found, including an unknown unit and
    // a number too large to hold. A ban time has no fallback and stays empty. The wording "you may
    // retry in" yields only a ban time, so the 226 seconds do not turn into a flood wait.
    const struct {
        std::string_view text;
        std::chrono::milliseconds flood;
        std::optional<std::chrono::seconds> ban;
    } cases[] = {
        {"please wait 1 seconds", 1s, std::nullopt},
        {"please wait 12 seconds", 12s, std::nullopt},
        {"retry in 1985ms", 1985ms, std::nullopt},
        {"you may retry in 226 seconds", 1s, 226s},
        {"", 1s, std::nullopt},
        {"please wait seconds", 1s, std::nullopt},
        {"please wait 3 minutes", 1s, std::nullopt},
        {"retry in 99999999999999999999ms", 1s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloodWaitHint(c.text), c.flood);
        EXPECT_EQ(BanRetryHint(c.text), c.ban);
    }
}

TEST(FloodPacer, FullSpeedUntilPacedThenAtMostTheBudgetPerPeriod) {
    TFloodPacer pacer;
    pacer.Adopt({.enabled = true, .commands = 3, .periodMs = 200});
    std::vector<TFloodPacer::Clock::time_point> slots;
    // Five reservations exceed the budget of three, but pacing has not started, so none of them
    // may wait.
    for (int i = 0; i < 5; ++i) slots.push_back(pacer.Reserve());
    EXPECT_LT(slots[4] - slots[0], 100ms) << "nothing is paced before the server refused a line";

    pacer.StartPacing();
    // These fill slots 5 to 8. The check below begins with slots 3 and 6, so reservations made
    // before pacing started count towards the window as well.
    for (int i = 0; i < 4; ++i) slots.push_back(pacer.Reserve());
    // Every window of four consecutive slots spans at least the period: at most three in it.
    for (std::size_t i = 3; i + 3 < slots.size(); ++i) EXPECT_GE(slots[i + 3] - slots[i], 200ms + FloodMargin) << i;
    // TryReserve reports a full window at once, where Reserve would wait for a free slot.
    EXPECT_FALSE(pacer.TryReserve()) << "every slot of the window is taken";

    pacer.Adopt({.enabled = false});
    EXPECT_TRUE(pacer.TryReserve()) << "switched off, nothing waits";
}

TEST(FloodPacer, PacesFromTheStartWhenAsked) {
    TFloodPacer pacer;
    // No StartPacing is needed with this flag. The budget is two, so the third reservation has to
    // wait for the first to leave the window.
    pacer.Adopt({.commands = 2, .periodMs = 150, .paceFromStart = true});
    const auto first = pacer.Reserve();
    pacer.Reserve();
    EXPECT_GE(pacer.Reserve() - first, 150ms + FloodMargin);
}

// 10 commands per second on the server, the client told the same.
class FloodControl : public ::testing::Test {
protected:
    static sim::VirtualServerOptions Limited() {
        sim::VirtualServerOptions options = RecordingOptions();
        options.flood = {10, 1s, 2s};
        return options;
    }
    // Matches the client's window to the server's period of one second.
    void SetUp() override { client.FloodControl.periodMs = 1000; }

    // Declared before the client, which needs its port to connect. Members are destroyed in
    // reverse order, so the client goes away while the server still exists.
    sim::VirtualServer server{sim::DemoPopulation(LivePassword), Limited()};
    TQuorinTS3 client{"127.0.0.1", server.Port(), false};
};

TEST_F(FloodControl, ABurstSucceedsWithOneRefusalAndNoBan) {
    TVersionResponse version;
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_THROW(client.Version(version));
        EXPECT_EQ(version.platform, "Linux");
    }
    EXPECT_EQ(server.FloodRefusals(), 1u) << "only the first line over the limit";
    EXPECT_EQ(server.Bans(), 0u) << "nothing was sent while the server throttled";
    // 50 calls plus one repeat of the refused line make 51. The caller sees none of this, as the
    // client waits and resends by itself.
    EXPECT_EQ(server.ReceivedLines().size(), 51u);
}

TEST_F(FloodControl, SwitchedOffTheRefusalReachesTheCallerWithTheServersHint) {
    client.FloodControl.enabled = false;
    TVersionResponse version;
    // Ten commands use up the server's limit for the period; the next one is over it.
    for (int i = 0; i < 10; ++i) client.Version(version);
    try {
        client.Version(version);
        FAIL() << "the eleventh command was not refused";
    } catch (const TTS3Error& e) {
        EXPECT_EQ(e.Error.id, 524);
        EXPECT_EQ(e.Error.msg, "client is flooding");
        EXPECT_EQ(e.Error.extra_msg, "please wait 1 seconds");
    }
    EXPECT_EQ(server.Bans(), 0u);
}

TEST_F(FloodControl, WithoutRetriesTheRefusalRaisesAndPacingBegins) {
    // The refused line is not sent again, so the error reaches the caller, but the refusal still
    // switches pacing on.
    client.FloodControl.maxRetries = 0;
    TVersionResponse version;
    for (int i = 0; i < 10; ++i) client.Version(version);
    EXPECT_THROW(client.Version(version), TTS3Error);
    // Paced now: the next line waits for the window instead of earning a ban.
    EXPECT_NO_THROW(client.Version(version));
    // Still the one refusal from before, so the last call waited until the server would accept it.
    EXPECT_EQ(server.FloodRefusals(), 1u);
    EXPECT_EQ(server.Bans(), 0u);
}

}  // namespace
}  // namespace quorin

// channelinfo and channelfind against the live simulator, read by the library's own records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LiveServer.h"
#include "query/QuorinTS3A.h"

namespace quorin {
namespace live_channel_queries_test {

using namespace testing;

TEST(LiveChannelQueries, InfoReadsTheChannelAndFindMatchesNamesInAnyCase) {
    // The simulator is declared before the client, so it is destroyed after it and outlives the
    // connection.
    sim::VirtualServer server(sim::DemoPopulation(LivePassword), sim::VirtualServerOptions{});
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.Login("serveradmin", LivePassword);
    client.Use(1);

    const TChannelInfoResponse meeting = client.ChannelInfo(12);
    EXPECT_EQ(meeting.channel_name, "Meeting Room");
    EXPECT_EQ(meeting.channel_topic, "Weekly sync");
    EXPECT_EQ(meeting.pid, 0);
    EXPECT_FALSE(meeting.channel_flag_default);
    EXPECT_TRUE(client.ChannelInfo(1).channel_flag_default);
    // Channel 7 shows what channel 12 lacks: a password and a parent, here channel 5, where a pid
    // of 0 marked the top level.
    const TChannelInfoResponse locked = client.ChannelInfo(7);
    EXPECT_TRUE(locked.channel_flag_password);
    EXPECT_EQ(locked.pid, 5);

    // The capital pattern must match "Room" inside both names. The two vectors run in parallel, so
    // cid 7 belongs to "Private Room" and 12 to "Meeting Room".
    const auto rooms = client.ChannelFind("ROOM");
    EXPECT_EQ(rooms.cid, (std::vector<std::int64_t>{7, 12}));
    EXPECT_EQ(rooms.channelname, (std::vector<std::string>{"Private Room", "Meeting Room"}));

    const struct {
        const char* what;
        std::function<void()> call;
    } refusals[] = {
        {"an unknown channel", [&] { client.ChannelInfo(999); }},
        {"a pattern no name holds", [&] { client.ChannelFind("nowhere"); }},
    };
    for (const auto& refusal : refusals) {
        try {
            // A call that returns runs on into ADD_FAILURE; an exception other than TTS3Error
            // leaves the loop and fails the test.
            refusal.call();
            ADD_FAILURE() << refusal.what << ": answered";
        } catch (const TTS3Error& e) {
            // A search without a match is thus an error with the same id as an unknown channel,
            // not an empty list.
            EXPECT_EQ(e.Error.id, TErrorId::InvalidChannelId) << refusal.what;
        }
    }
}

}  // namespace live_channel_queries_test
}  // namespace quorin

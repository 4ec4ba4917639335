// Replies that break the protocol's form, read by the threaded client, which decodes them on the
// caller's thread as the base client does; see MalformedReplies.h.
#include "../query/MalformedReplies.h"
#include "FastClient.h"

namespace quorin::malformed_replies {

INSTANTIATE_TYPED_TEST_SUITE_P(Threaded, MalformedReplies, ::testing::Types<testing::TFastClient>);

}  // namespace quorin::malformed_replies

namespace quorin::malformed_replies_threaded {

// The lines of a reconnect are answers like any other: an error line without a plain error
// number fails the reconnect instead of counting as success.
TEST(MalformedReplay, AReplayedLineAnsweredWithoutAnErrorNumberFailsTheReconnect) {
    sim::ScriptedServer server;
    testing::TFastClient client("127.0.0.1", server.Port(), false);
    server.Expect(sim::Ok());
    client.SendCommand("login client_login_name=a client_login_password=b", true, true);  // remembered
    server.Expect(sim::Reply(sim::Line("error id=abc msg=ok")));
    EXPECT_THROW(client.Reconnect(), TProtocolError);
    EXPECT_THROW(client.SendCommand("version", true, true), TConnectionError);
}

}  // namespace quorin::malformed_replies_threaded

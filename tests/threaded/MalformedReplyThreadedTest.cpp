// Replies that break the protocol's form, read by the threaded client, which decodes them on the
// caller's thread as the base client does; see MalformedReplies.h.
#include "../query/MalformedReplies.h"
#include "FastClient.h"

namespace quorin::malformed_replies {

INSTANTIATE_TYPED_TEST_SUITE_P(Threaded, MalformedReplies, ::testing::Types<testing::TFastClient>);

}  // namespace quorin::malformed_replies

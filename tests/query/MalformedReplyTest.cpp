// Replies that break the protocol's form, read by the base client; see MalformedReplies.h.
#include "MalformedReplies.h"

namespace quorin::malformed_replies {

INSTANTIATE_TYPED_TEST_SUITE_P(Base, MalformedReplies, ::testing::Types<TQuorinTS3>);

}  // namespace quorin::malformed_replies

#pragma once

#include <string>
#include <string_view>

namespace quorin {

// Received bytes as valid UTF-8: every well-formed sequence is kept as it is, every malformed
// one (stray continuation byte, overlong form, surrogate, cut-off sequence) becomes U+FFFD.
std::string DecodeUTF8Bytes(std::string_view bytes);

}  // namespace quorin

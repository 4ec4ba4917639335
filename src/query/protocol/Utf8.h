#pragma once

#include <string>
#include <string_view>

namespace quorin {

// Received bytes as valid UTF-8: every well-formed sequence is kept as it is, every malformed
// one (stray continuation byte, overlong form, surrogate, cut-off sequence) becomes U+FFFD.
std::string DecodeUTF8Bytes(std::string_view bytes);
// The same in place: well-formed text (the usual case) is only checked, not copied.
void DecodeUTF8InPlace(std::string& text);
// The length of the longest well-formed prefix: the whole size when all of it is well-formed.
std::size_t WellFormedUTF8Prefix(std::string_view bytes);

}  // namespace quorin

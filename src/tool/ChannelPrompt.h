#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string_view>

namespace tandrel {

// Reads one whole number from the input: blanks and line breaks before it are skipped, it ends
// at the next blank or control character, and the rest of its line is discarded. Input that ends
// before any number gives 0; anything else that is not a signed 32-bit number raises
// TInvalidInputError.
std::int32_t ReadChannelId(std::istream& in);

// The text as a signed 32-bit whole number (a leading "+" allowed); none for anything else.
std::optional<std::int32_t> ParseChannelId(std::string_view text);

}  // namespace tandrel

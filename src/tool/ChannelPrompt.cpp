/*
 * Turns typed text into a signed 32-bit number: the stream reader cuts one token out of the input
 * and passes it to the parser, whose empty result it turns into an exception.
 */
#include "ChannelPrompt.h"

#include <charconv>
#include <string>

#include "ToolErrors.h"

namespace tandrel {
namespace {

bool EndsNumber(int c) { return c == std::char_traits<char>::eof() || (c >= 0 && c <= ' ') || c == 127; }

}  // namespace

std::optional<std::int32_t> ParseChannelId(std::string_view text) {
    // from_chars accepts a minus but no plus, so "+7" must lose its sign here to parse as 7.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "12x" parses 12 but stops at the x.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::int32_t ReadChannelId(std::istream& in) {
    int c = in.peek();
    while (c != std::char_traits<char>::eof() && c >= 0 && c <= ' ') {
        in.get();
        c = in.peek();
    }
    if (c == std::char_traits<char>::eof()) return 0;
    std::string text;
    while (!EndsNumber(in.peek())) text += static_cast<char>(in.get());
    std::string rest;
    std::getline(in, rest);

    const std::optional<std::int32_t> value = ParseChannelId(text);
    if (!value) throw TInvalidInputError("Invalid numeric input: \"" + text + "\"");
    return *value;
}

}  // namespace tandrel

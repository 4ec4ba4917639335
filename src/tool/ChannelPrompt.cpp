#include "ChannelPrompt.h"

#include <charconv>
#include <string>

#include "ToolErrors.h"

namespace tandrel {
namespace {

bool EndsNumber(int c) { return c == std::char_traits<char>::eof() || (c >= 0 && c <= ' ') || c == 127; }

}  // namespace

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

    std::string_view digits = text;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        throw TInvalidInputError("Invalid numeric input: \"" + text + "\"");
    return value;
}

}  // namespace tandrel

/*
 * Reads waiting times out of a server's error text by looking for a number between a fixed prefix
 * and a fixed suffix.
 */
#include "ServerHints.h"

#include <cstdint>

namespace quorin {
namespace {

// The number that follows `prefix` somewhere in the text, up to a limit that no server names.
std::optional<std::int64_t> NumberAfter(std::string_view text, std::string_view prefix, std::string_view suffix) {
    constexpr std::int64_t Limit = 100000000;
    const std::size_t start = text.find(prefix);
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t at = start + prefix.size();
    std::int64_t value = 0;
    const std::size_t digits = at;
    // The limit is tested before each digit is added, so value never passes 999999999; a digit
    // beyond that is left for the suffix test, which then fails.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < Limit)
        value = value * 10 + (text[at++] - '0');
    if (at == digits || text.substr(at, suffix.size()) != suffix) return std::nullopt;
    return value;
}

}  // namespace

std::chrono::milliseconds FloodWaitHint(std::string_view extraMsg) {
    // "wait 3 seconds" gives 3000 ms; the suffix has no final s, so it fits "1 second" as well.
    if (const auto seconds = NumberAfter(extraMsg, "wait ", " second")) return std::chrono::seconds(*seconds);
    if (const auto ms = NumberAfter(extraMsg, "retry in ", "ms")) return std::chrono::milliseconds(*ms);
    return std::chrono::seconds(1);
}

std::optional<std::chrono::seconds> BanRetryHint(std::string_view extraMsg) {
    // The unit decides: "retry in 500ms" gives no hint here.
    if (const auto seconds = NumberAfter(extraMsg, "retry in ", " second")) return std::chrono::seconds(*seconds);
    return std::nullopt;
}

}  // namespace quorin

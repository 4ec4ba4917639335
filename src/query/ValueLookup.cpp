#include "ValueLookup.h"

#include <charconv>
#include <cstring>

#include "Codec.h"

namespace quorin {
namespace {

// Calls visit(token, isLast) for each blank-separated token until it returns true.
template <class Visit>
void ForEachToken(std::string_view line, Visit visit) {
    std::size_t pos = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', pos);
        const bool last = blank == std::string_view::npos;
        const std::string_view token = line.substr(pos, last ? std::string_view::npos : blank - pos);
        if (visit(token, last) || last) return;
        pos = blank + 1;
    }
}

}  // namespace

std::optional<TRawValue> FindValue(std::string_view line, std::string_view key) {
    std::optional<TRawValue> found;
    ForEachToken(line, [&](std::string_view token, bool last) {
        if (token.size() > key.size() && token[key.size()] == '=' &&
            std::memcmp(token.data(), key.data(), key.size()) == 0) {
            found = TRawValue{token.substr(key.size() + 1), last};
            return true;
        }
        return false;
    });
    return found;
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string ReadText(std::string_view line, std::string_view key) {
    const auto value = FindValue(line, key);
    return value ? UnescapeValue(value->text) : std::string();
}

std::int64_t ReadNumber(std::string_view line, std::string_view key) {
    const auto value = FindValue(line, key);
    if (!value) return -1;
    if (const auto number = ParseInt64(value->text)) return *number;
    return value->endsLine ? -3 : 0;
}

std::int64_t ReadUnsigned(std::string_view line, std::string_view key) {
    const auto value = FindValue(line, key);
    return value ? DigitsToUInt64(std::string(value->text), 0) : 0;
}

double ReadReal(std::string_view line, std::string_view key) {
    double result = -1.0;
    ForEachToken(line, [&](std::string_view token, bool) {
        if (token.substr(0, key.size()) != key) return false;
        if (token.size() == key.size() || token[key.size()] != '=') {
            result = -2.0;
        } else {
            result = ParseDecimal(std::string(token.substr(key.size() + 1)));
        }
        return true;
    });
    return result;
}

std::vector<std::string_view> SplitRowViews(std::string_view line) {
    std::vector<std::string_view> rows;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t bar = line.find('|', pos);
        if (bar == std::string_view::npos) bar = line.size();
        rows.push_back(line.substr(pos, bar - pos));
        pos = bar + 1;
    }
    return rows;
}

std::vector<std::string> SplitReplyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, brk - pos));
        pos = brk + 1;
        if (text[brk] == '\n' && pos < text.size() && text[pos] == '\r') ++pos;
    }
    return lines;
}

}  // namespace quorin

#include "ValueLookup.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "Escaping.h"
#include "Numbers.h"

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
        // The length test must come first: it keeps token[key.size()] and the memcmp inside the
        // token.
        if (token.size() > key.size() && token[key.size()] == '=' &&
            std::memcmp(token.data(), key.data(), key.size()) == 0) {
            found = TRawValue{token.substr(key.size() + 1), last};
            return true;
        }
        return false;
    });
    return found;
}

std::string TextValue(const std::optional<TRawValue>& value) {
    return value ? UnescapeValue(value->text) : std::string();
}

// An absent key gives 0, not the -1 of NumberValue, so it looks the same as a value of 0.
std::int64_t UnsignedValue(const std::optional<TRawValue>& value) { return value ? DigitsToUInt64(value->text, 0) : 0; }

std::optional<std::int64_t> ReadErrorId(std::string_view line) {
    const auto value = FindValue(line, "id");
    if (!value || value->text.empty()) return std::nullopt;
    for (const char c : value->text)
        if (c < '0' || c > '9') return std::nullopt;
    return ParseInt64(value->text);  // nullopt beyond the largest 64-bit number
}

std::string ReadText(std::string_view line, std::string_view key) { return TextValue(FindValue(line, key)); }
std::int64_t ReadNumber(std::string_view line, std::string_view key) { return NumberValue(FindValue(line, key)); }
std::int64_t ReadUnsigned(std::string_view line, std::string_view key) { return UnsignedValue(FindValue(line, key)); }

double ReadReal(std::string_view line, std::string_view key) {
    double result = -1.0;
    ForEachToken(line, [&](std::string_view token, bool) {
        if (token.substr(0, key.size()) != key) return false;
        // With the key load, "load_max=3 load=1" gives -2.0: the first token that begins with the
        // key ends the search, even if an exact pair follows.
        if (token.size() == key.size() || token[key.size()] != '=') {
            result = -2.0;
        } else {
            result = ParseDecimal(std::string(token.substr(key.size() + 1)));
        }
        return true;
    });
    return result;
}

}  // namespace quorin

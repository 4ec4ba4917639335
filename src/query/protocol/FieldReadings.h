#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Escaping.h"
#include "ValueLookup.h"

// How this protocol's values are read into the fields of a record.
namespace quorin {

// How a value is read. Most follow from the member's type; the others are named in the table.
enum class TReading {
    Default,       // text, number, unsigned, real, flag, low byte, low 32 or 16 bits, by type
    ShortText,     // text cut to its first maxChars characters
    ServerGroups,  // comma-separated 32-bit ids
    Overwolf,      // the "overwolf" entry of a badges value (entries split at ":" or " ") is 1
};

// Reads one value of type T from what was found for `key` in a row or a whole data line (a
// decimal is looked up in `line` itself, which it reads by a rule of its own).
template <class T>
T ReadValue(const std::optional<TRawValue>& value, std::string_view line, std::string_view key, TReading reading,
            std::size_t maxChars);

// The readings that are not plain getters, on a line and on the unescaped value.
std::string CutToCharacters(std::string text, std::size_t maxChars);
std::vector<std::int64_t> ReadServerGroups(std::string_view line, std::string_view key);
std::vector<std::int64_t> ServerGroupsOf(std::string_view text);
bool ReadOverwolf(std::string_view line, std::string_view key);
bool OverwolfOf(std::string_view badges);
// Reads a text value into out, in out's own buffer: unescaped, and cut for ShortText.
void AssignText(std::string& out, const std::optional<TRawValue>& value, TReading reading, std::size_t maxChars);

// Calls read with the unescaped value (an empty one when absent), without a copy when the value
// holds no escape.
template <class Read>
auto WithText(const std::optional<TRawValue>& value, Read read) {
    if (!value) return read(std::string_view());
    if (value->text.find('\\') == std::string_view::npos) return read(value->text);
    return read(std::string_view(UnescapeValue(value->text)));
}

template <class T>
T ReadValue(const std::optional<TRawValue>& value, std::string_view line, std::string_view key, TReading reading,
            std::size_t maxChars) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::string text = TextValue(value);
        return reading == TReading::ShortText ? CutToCharacters(std::move(text), maxChars) : text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return reading == TReading::Overwolf ? WithText(value, [](std::string_view text) { return OverwolfOf(text); })
                                             : NumberValue(value) == 1;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return NumberValue(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return static_cast<std::uint64_t>(UnsignedValue(value));
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadReal(line, key);
    } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
        return WithText(value, [](std::string_view text) { return ServerGroupsOf(text); });
    } else {
        static_assert(std::is_integral_v<T> && sizeof(T) < 8, "no reading for this field type");
        // Narrow fields keep the low bits of the number read.
        return static_cast<T>(static_cast<std::uint64_t>(NumberValue(value)));
    }
}

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "LineIndex.h"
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

// Reads one value of type T for `key` from the index of a row or of a whole data line.
template <class T>
T ReadValue(const TLineIndex& line, std::string_view key, TReading reading, std::size_t maxChars);

// The readings that are not plain getters, on a line and on the unescaped value.
std::string CutToCharacters(std::string text, std::size_t maxChars);
std::vector<std::int64_t> ReadServerGroups(std::string_view line, std::string_view key);
std::vector<std::int64_t> ServerGroupsOf(const std::string& text);
bool ReadOverwolf(std::string_view line, std::string_view key);
bool OverwolfOf(const std::string& badges);

template <class T>
T ReadValue(const TLineIndex& line, std::string_view key, TReading reading, std::size_t maxChars) {
    if constexpr (std::is_same_v<T, std::string>) {
        std::string text = TextValue(line.Find(key));
        return reading == TReading::ShortText ? CutToCharacters(std::move(text), maxChars) : text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return reading == TReading::Overwolf ? OverwolfOf(TextValue(line.Find(key))) : NumberValue(line.Find(key)) == 1;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return NumberValue(line.Find(key));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return static_cast<std::uint64_t>(UnsignedValue(line.Find(key)));
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadReal(line.Line(), key);
    } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
        return ServerGroupsOf(TextValue(line.Find(key)));
    } else {
        static_assert(std::is_integral_v<T> && sizeof(T) < 8, "no reading for this field type");
        // Narrow fields keep the low bits of the number read.
        return static_cast<T>(static_cast<std::uint64_t>(NumberValue(line.Find(key))));
    }
}

}  // namespace quorin

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Numbers.h"

// Finding one key's value in a reply line and reading it as a typed value. A line is a sequence
// of key=value pairs separated by blanks; the first pair whose key matches wins.
namespace quorin {

struct TRawValue {
    std::string_view text;  // still escaped
    bool endsLine;          // no blank follows the value
};

std::optional<TRawValue> FindValue(std::string_view line, std::string_view key);

// The readings of a value that FindValue (or TKeyScanner) found or did not find.
std::string TextValue(const std::optional<TRawValue>& value);
// A found value as a number: when it is no integer, 0 if a blank follows it, -3 if it ends the line.
inline std::int64_t NumberOf(const TRawValue& value) {
    if (const auto number = ParseInt64Fast(value.text)) return *number;
    return value.endsLine ? -3 : 0;
}
// The same, -1 when absent.
inline std::int64_t NumberValue(const std::optional<TRawValue>& value) { return value ? NumberOf(*value) : -1; }
// Whether the text reads as the number 1 (a flag that is set).
inline bool IsOne(std::string_view text) {
    if (text.size() == 1) return text[0] == '1';
    return ParseInt64Fast(text) == 1;
}
std::int64_t UnsignedValue(const std::optional<TRawValue>& value);

// The id of an error line: plain decimal digits ("id=0", "id=1281") that fit a signed 64-bit
// number; nullopt when the line names no id or one of any other form ("-7", "abc", "", "+1", or
// too many digits).
std::optional<std::int64_t> ReadErrorId(std::string_view line);

std::string ReadText(std::string_view line, std::string_view key);
// -1 when absent; when the value is no integer: 0 if a blank follows it, -3 if it ends the line.
std::int64_t ReadNumber(std::string_view line, std::string_view key);
// The decimal digits read modulo 2^64; 0 when absent or holding anything else.
std::int64_t ReadUnsigned(std::string_view line, std::string_view key);
// -1.0 when absent; -2.0 when the first pair whose key starts with `key` is not "key=...".
double ReadReal(std::string_view line, std::string_view key);

}  // namespace quorin

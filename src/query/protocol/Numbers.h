#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number readers of the protocol, independent of the locale.
namespace quorin {

// Reads a decimal such as "12.75" or "-0.5". Text without "." that is not an integer gives -1.
// The part before "." that is not an integer counts as 0. A fraction holding anything but digits
// raises TConvertError.
double ParseDecimal(const std::string& text);

// Reads an unsigned decimal of any length modulo 2^64; the first non-digit gives fallback.
std::int64_t DigitsToUInt64(std::string_view text, std::int64_t fallback);

// Reads a whole signed 64-bit decimal (optional sign, digits only).
std::optional<std::int64_t> ParseInt64(std::string_view text);

// ParseInt64 for the usual case on the wire, inline: up to 18 plain digits cannot overflow and
// are read straight away; anything else goes to ParseInt64.
inline std::optional<std::int64_t> ParseInt64Fast(std::string_view text) {
    if (!text.empty() && text.size() <= 18) {
        std::uint64_t value = 0;
        for (const char c : text) {
            const unsigned digit = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
            if (digit > 9) return ParseInt64(text);
            value = value * 10 + digit;
        }
        return static_cast<std::int64_t>(value);
    }
    return ParseInt64(text);
}

}  // namespace quorin

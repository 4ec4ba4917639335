#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The protocol's value escaping, the decoding of received bytes and the number readers.
namespace quorin {

std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);
// Appends the escaped value to out (saves a temporary on hot paths).
void AppendEscaped(std::string& out, std::string_view value);

// Received bytes as valid UTF-8: every well-formed sequence is kept as it is, every malformed
// one (stray continuation byte, overlong form, surrogate, cut-off sequence) becomes U+FFFD.
std::string DecodeUTF8Bytes(std::string_view bytes);

// Locale-independent reading of a decimal such as "12.75" or "-0.5". Text without "." that is
// not an integer gives -1. The part before "." that is not an integer counts as 0. A fraction
// holding anything but digits raises TConvertError.
double ParseDecimal(const std::string& text);

// Reads an unsigned decimal of any length modulo 2^64; the first non-digit gives fallback.
std::int64_t DigitsToUInt64(std::string_view text, std::int64_t fallback);

}  // namespace quorin

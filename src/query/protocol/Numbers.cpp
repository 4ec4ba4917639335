#include "Numbers.h"

#include <charconv>
#include <limits>

#include "Errors.h"
#include "Messages.h"

namespace quorin {
namespace {

bool IsDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// An integer as the runtime's integer reader takes it: an optional sign and at least one digit.
bool IsInteger(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    return !s.empty() && IsDigits(s);
}

// Reads "[-]digits" or "digits.digits". Out of range, from_chars leaves the value alone: a magnitude
// beyond the largest double reads as infinity (as strtod gives it), one below the smallest as 0.
double ReadDouble(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range && text.find_first_of("123456789") < text.find('.'))
        value = text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return value;
}

}  // namespace

double ParseDecimal(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        if (!IsInteger(text)) return -1.0;
        return ReadDouble(text[0] == '+' ? text.substr(1) : text);
    }
    const std::string_view whole = std::string_view(text).substr(0, dot);
    const std::string_view fraction = std::string_view(text).substr(dot + 1);
    if (!IsDigits(fraction)) throw TConvertError(messages::Fill(messages::NotADecimal, {text}));
    std::string digits;  // the magnitude as "<whole>.<fraction>"
    if (IsInteger(whole)) {
        const std::string_view unsignedWhole = (whole[0] == '-' || whole[0] == '+') ? whole.substr(1) : whole;
        digits.append(unsignedWhole);
    } else {
        digits += '0';
    }
    digits += '.';
    digits.append(fraction);
    digits += '0';
    const double magnitude = ReadDouble(digits);
    if (magnitude == 0.0) return 0.0;
    return text[0] == '-' ? -magnitude : magnitude;
}

std::int64_t DigitsToUInt64(std::string_view text, std::int64_t fallback) {
    std::uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return static_cast<std::int64_t>(result);
}

std::optional<std::int64_t> ParseInt64(std::string_view text) {
    // from_chars takes "-" but not "+"; a "+" before "-" would make "+-5" read as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace quorin

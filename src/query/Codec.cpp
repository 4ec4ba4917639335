#include "Codec.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "Errors.h"
#include "Messages.h"

namespace quorin {
namespace {

// The letter written after the backslash for each escaped byte; 0 for bytes sent as they are.
constexpr std::array<char, 256> EscapeLetters = [] {
    std::array<char, 256> t{};
    t['\\'] = '\\';
    t['/'] = '/';
    t[' '] = 's';
    t['|'] = 'p';
    t['\a'] = 'a';
    t['\b'] = 'b';
    t['\f'] = 'f';
    t['\n'] = 'n';
    t['\r'] = 'r';
    t['\t'] = 't';
    t['\v'] = 'v';
    return t;
}();

// The byte that a backslash sequence stands for; 0 when the sequence is not an escape.
constexpr std::array<char, 256> UnescapedBytes = [] {
    std::array<char, 256> t{};
    t['\\'] = '\\';
    t['/'] = '/';
    t['s'] = ' ';
    t['p'] = '|';
    t['a'] = '\a';
    t['b'] = '\b';
    t['f'] = '\f';
    t['n'] = '\n';
    t['r'] = '\r';
    t['t'] = '\t';
    t['v'] = '\v';
    return t;
}();

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at p, or 0 when it is malformed; when malformed,
// *skip is the length of its maximal subpart, which one U+FFFD replaces.
std::size_t SequenceLength(const unsigned char* p, std::size_t left, std::size_t* skip) {
    const unsigned char c = p[0];
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *skip = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < need && i < left; ++i) {
        const unsigned char b = p[i];
        const bool ok = (i == 1) ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) break;
    }
    if (i == need) return need;
    *skip = i;
    return 0;
}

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

void AppendEscaped(std::string& out, std::string_view value) {
    if (value.empty()) return;
    // The size is known after counting, so the bytes are written without growing the string.
    std::size_t escapes = 0;
    for (const char c : value) escapes += EscapeLetters[static_cast<unsigned char>(c)] != 0;
    const std::size_t start = out.size();
    out.resize(start + value.size() + escapes);
    char* write = out.data() + start;
    if (escapes == 0) {
        std::memcpy(write, value.data(), value.size());
        return;
    }
    for (const char c : value) {
        const char letter = EscapeLetters[static_cast<unsigned char>(c)];
        if (letter) {
            *write++ = '\\';
            *write++ = letter;
        } else {
            *write++ = c;
        }
    }
}

std::string EscapeValue(std::string_view value) {
    std::string out;
    AppendEscaped(out, value);
    return out;
}

std::string UnescapeValue(std::string_view value) {
    if (value.find('\\') == std::string_view::npos) return std::string(value);
    // Unescaping only shortens: the output is written into a buffer of the input's size.
    std::string out(value.size(), '\0');
    char* write = out.data();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char produced = UnescapedBytes[static_cast<unsigned char>(value[i + 1])];
            if (produced) {
                *write++ = produced;
                ++i;
                continue;
            }
        }
        *write++ = c;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}

std::string DecodeUTF8Bytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        // Copy runs of ASCII and well-formed sequences in one go.
        std::size_t runStart = i;
        while (i < n) {
            if (i + 8 <= n) {  // eight ASCII bytes at a time, the bulk of every reply
                std::uint64_t word;
                std::memcpy(&word, p + i, sizeof(word));
                if ((word & 0x8080808080808080ull) == 0) {
                    i += 8;
                    continue;
                }
            }
            if (p[i] < 0x80) {
                ++i;
                continue;
            }
            std::size_t skip = 0;
            const std::size_t len = SequenceLength(p + i, n - i, &skip);
            if (len == 0) break;
            i += len;
        }
        out.append(bytes.data() + runStart, i - runStart);
        if (i < n) {
            std::size_t skip = 1;
            SequenceLength(p + i, n - i, &skip);
            out += ReplacementCharacter;
            i += skip;
        }
    }
    return out;
}

double ParseDecimal(const std::string& text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        if (!IsInteger(text)) return -1.0;
        return ReadDouble(text[0] == '+' ? text.substr(1) : text);
    }
    const std::string_view whole = std::string_view(text).substr(0, dot);
    const std::string_view fraction = std::string_view(text).substr(dot + 1);
    if (!IsDigits(fraction))
        throw TConvertError(messages::Fill(messages::NotADecimal, {text}));
    std::string digits;  // the magnitude as "<whole>.<fraction>"
    if (IsInteger(whole)) {
        const std::string_view unsignedWhole =
            (whole[0] == '-' || whole[0] == '+') ? whole.substr(1) : whole;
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

}  // namespace quorin

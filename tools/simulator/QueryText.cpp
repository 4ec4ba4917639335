/*
 * Builds and decodes the text of query lines, and separately makes text printable on a terminal.
 * Values pass through AppendEscaped on their way into the caller's string; AppendPair adds the key
 * and separator around them, ErrorLine is made of pairs, and the flooding and ban lines are made
 * with ErrorLine. Keys are written as given, so they must need no escaping. Terminal quoting has
 * its own escapes and walks whole UTF-8 sequences, while the protocol escaping works byte by byte.
 * Nothing is kept between calls.
 */
#include "QueryText.h"

#include <charconv>

namespace quorin::sim {
namespace {

// Every escape must be exactly two characters, because AppendEscaped copies two without measuring.
// UnescapeValue holds the reverse mapping, so the two change together.
const char* EscapeOf(char c) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '/':
            return "\\/";
        case ' ':
            return "\\s";
        case '|':
            return "\\p";
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        case '\v':
            return "\\v";
        default:
            return nullptr;
    }
}

// The length of the valid UTF-8 sequence at text[i], 0 when the byte there starts none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte (no overlong form, no surrogate)
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is refused without
    // reading past it.
    if (text.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// The C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F. A length of 2 from
// SequenceLength already proves the second byte is present and at least 0x80, so only the upper
// bound is tested.
bool IsC1(std::string_view text, std::size_t i, std::size_t length) {
    return length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        // A bytewise scan cannot mistake the middle of another character for this pair, since 0xC2
        // is never a continuation byte.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

std::string QuotedForTerminal(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // Only the one bad byte is consumed, so text after a broken sequence is still read: E2
        // followed by "A" gives \xE2A. Without this branch a length of 0 would loop for ever.
        if (length == 0) {
            AppendHex(out, byte);
            ++i;
            continue;
        }
        // Tested ahead of the final branch, which would copy the pair raw as valid UTF-8.
        if (IsC1(text, i, length)) {
            AppendHex(out, byte);
            AppendHex(out, static_cast<unsigned char>(text[i + 1]));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(out, byte);
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    out += '"';
    return out;
}

void AppendEscaped(std::string& out, std::string_view value) {
    // Plain runs are appended whole: large lists are mostly plain text.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char* escape = EscapeOf(value[i]);
        if (escape == nullptr) continue;
        // For "a b" the space at 1 flushes "a", adds \s and sets plain to 2; the append after the
        // loop then writes "b".
        out.append(value.data() + plain, i - plain);
        out.append(escape, 2);
        plain = i + 1;
    }
    out.append(value.data() + plain, value.size() - plain);
}

std::string EscapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    AppendEscaped(out, value);
    return out;
}

std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Advancing here consumes the escaped character, so an escaped backslash followed by "s"
        // yields a backslash and "s", not a space.
        char c = value[++i];
        switch (c) {
            case 's':
                out += ' ';
                break;
            case 'p':
                out += '|';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'v':
                out += '\v';
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

void AppendPair(std::string& out, std::string_view key, std::string_view value) {
    // No space at the start or right after '|', which begins a new entry. A value cannot fake that
    // ending, because its own '|' was escaped to \p.
    if (!out.empty() && out.back() != '|') out += ' ';
    out += key;
    // An empty value leaves the bare key, without '='.
    if (value.empty()) return;
    out += '=';
    AppendEscaped(out, value);
}

void AppendPair(std::string& out, std::string_view key, long long value) {
    if (!out.empty() && out.back() != '|') out += ' ';
    out += key;
    out += '=';
    // A 64-bit value needs at most 20 characters with its sign, so the conversion always fits.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string ErrorLine(int id, std::string_view message) {
    std::string line = "error";
    AppendPair(line, "id", id);
    AppendPair(line, "msg", message);
    line += kLineEnd;
    return line;
}

std::string ErrorLine(int id, std::string_view message, std::string_view extra) {
    std::string line = ErrorLine(id, message);
    // The line end is taken off and put back so that extra_msg stays on the same line.
    line.resize(line.size() - kLineEnd.size());
    AppendPair(line, "extra_msg", extra);
    line += kLineEnd;
    return line;
}

// With 3 seconds the last pair reads extra_msg=please\swait\s3\sseconds.
std::string FloodingLine(long long secondsToWait) {
    return ErrorLine(524, "client is flooding", "please wait " + std::to_string(secondsToWait) + " seconds");
}

std::string BannedLine(long long secondsLeft) {
    return ErrorLine(3329, "connection failed, you are banned",
                     "you may retry in " + std::to_string(secondsLeft) + " seconds");
}

}  // namespace quorin::sim

/*
 * Converts between plain values and the escaped text of query lines, and builds whole lines from
 * key=value pairs. AppendPair() does the separating and escaping, and the error, flooding and ban
 * lines are layered on it, so callers pass plain text and must not escape it first. Nothing here
 * keeps state between calls.
 */
#include "QueryText.h"

#include <charconv>

namespace quorin::sim {
namespace {

// A null result marks a character that goes out unchanged. Each escape is exactly two characters
// long, which AppendEscaped() relies on when it appends a fixed 2.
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

}  // namespace

void AppendEscaped(std::string& out, std::string_view value) {
    // Plain runs are appended whole: large lists are mostly plain text.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char* escape = EscapeOf(value[i]);
        if (escape == nullptr) continue;
        // For "a b" this appends "a", then "\s" follows and plain becomes 2, so the "b" goes out
        // after the loop.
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
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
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
                // Also the path for an escaped backslash or slash, which decode to themselves.
                out += c;
                break;
        }
    }
    return out;
}

void AppendPair(std::string& out, std::string_view key, std::string_view value) {
    // AppendEscaped() turns a bar inside a value into \p, so a raw one at the end of out marks a
    // new row.
    if (!out.empty() && out.back() != '|') out += ' ';
    out += key;
    if (value.empty()) return;
    out += '=';
    AppendEscaped(out, value);
}

// Zero is written as key=0, unlike an empty text value, which drops the "=".
void AppendPair(std::string& out, std::string_view key, long long value) {
    if (!out.empty() && out.back() != '|') out += ' ';
    out += key;
    out += '=';
    // The longest 64-bit value takes 20 characters with its sign, so to_chars() cannot run out of
    // room and its error code needs no check.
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
    // Cuts the line end off again so that extra_msg lands on the same line.
    line.resize(line.size() - kLineEnd.size());
    AppendPair(line, "extra_msg", extra);
    line += kLineEnd;
    return line;
}

std::string FloodingLine(long long secondsToWait) {
    return ErrorLine(524, "client is flooding", "please wait " + std::to_string(secondsToWait) + " seconds");
}

std::string BannedLine(long long secondsLeft) {
    return ErrorLine(3329, "connection failed, you are banned",
                     "you may retry in " + std::to_string(secondsLeft) + " seconds");
}

}  // namespace quorin::sim

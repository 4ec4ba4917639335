#include "Escaping.h"

#include <array>
#include <cstring>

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
    std::string out;
    AssignUnescaped(out, value);
    return out;
}

void AssignUnescaped(std::string& out, std::string_view value) {
    const char* read = value.data();
    const char* const end = read + value.size();
    // An empty view may hold no pointer at all, which memchr must not be given.
    const char* backslash = value.empty() ? nullptr : static_cast<const char*>(std::memchr(read, '\\', value.size()));
    if (backslash == nullptr) {
        out.assign(value);
        return;
    }
    // Unescaping only shortens: the output is written into a buffer of the input's size, the
    // runs between backslashes copied whole.
    out.resize(value.size());
    char* write = out.data();
    for (;;) {
        const std::size_t run = static_cast<std::size_t>((backslash ? backslash : end) - read);
        std::memcpy(write, read, run);
        write += run;
        read += run;
        if (backslash == nullptr) break;
        const char produced = read + 1 < end ? UnescapedBytes[static_cast<unsigned char>(read[1])] : 0;
        *write++ = produced ? produced : '\\';
        read += produced ? 2 : 1;
        backslash = static_cast<const char*>(std::memchr(read, '\\', static_cast<std::size_t>(end - read)));
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
}

}  // namespace quorin

#pragma once

// What every fuzz target shares: a check that stops the run so that libFuzzer keeps the input,
// and the plain reference readings the targets compare the library against. The references are
// written for clarity, not speed, and deliberately in a different way than the library code.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzzref {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// True when the bytes are well-formed UTF-8: decodes each code point and rejects overlong forms,
// surrogates, values beyond U+10FFFF and cut-off or broken sequences.
inline bool IsValidUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t cp;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b >> 6) != 0x2) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// The bytes below 0x80, in order.
inline std::string AsciiOnly(std::string_view text) {
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x80) out += c;
    return out;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole signed 64-bit decimal: one optional sign, then at least one digit, nothing else.
inline std::optional<std::int64_t> ParseWholeInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    const unsigned __int128 limit = negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    unsigned __int128 magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return negative ? static_cast<std::int64_t>(-magnitude) : static_cast<std::int64_t>(magnitude);
}

// The protocol's escapes undone one by one; an unknown escape and a final backslash stay as they are.
inline std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char produced;
        switch (text[i + 1]) {
            case '\\':
                produced = '\\';
                break;
            case '/':
                produced = '/';
                break;
            case 's':
                produced = ' ';
                break;
            case 'p':
                produced = '|';
                break;
            case 'a':
                produced = '\a';
                break;
            case 'b':
                produced = '\b';
                break;
            case 'f':
                produced = '\f';
                break;
            case 'n':
                produced = '\n';
                break;
            case 'r':
                produced = '\r';
                break;
            case 't':
                produced = '\t';
                break;
            case 'v':
                produced = '\v';
                break;
            default:
                out += '\\';
                continue;
        }
        out += produced;
        ++i;
    }
    return out;
}

// The parts of text between separators; a separator at the very end opens no further part
// unless keepEmptyLast, an empty text has no parts.
inline std::vector<std::string_view> Split(std::string_view text, char separator, bool keepEmptyLast) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (i < text.size() || start < text.size() || (keepEmptyLast && !text.empty()))
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The keys whose values the traffic log masks, in lower case; a key matches in any letter case.
inline constexpr std::string_view SecretKeys[] = {
    "client_login_password",  "cpw",   "tcpw",   "pw",   "pw_clear", "channel_password",
    "virtualserver_password", "token", "apikey", "ftkey"};

inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

inline bool IsSecretKey(std::string_view key) {
    const std::string lower = AsciiLower(key);
    for (const std::string_view secret : SecretKeys)
        if (lower == secret) return true;
    return false;
}

// The traffic log's masking, a line at a time: a line ends at each CR or LF, its words at each
// blank or bar. A pair with a secret key keeps its key and "=***"; in a line whose first word is
// "login" (any case), every further word but the first, the name, becomes "***" unless it is a
// client_login_name pair or a secret pair.
inline std::string MaskSecrets(std::string_view text) {
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t lineEnd = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, lineEnd - start);
        std::vector<std::string_view> words;
        std::string separators;
        for (std::size_t from = 0;;) {
            const std::size_t cut = std::min(line.find_first_of(" |", from), line.size());
            words.push_back(line.substr(from, cut - from));
            if (cut == line.size()) break;
            separators += line[cut];
            from = cut + 1;
        }
        std::size_t command = 0;
        while (command < words.size() && words[command].empty()) ++command;
        const bool login = command < words.size() && AsciiLower(words[command]) == "login";
        int named = 0;  // words after the login's command, the name first
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string_view word = words[i];
            const std::size_t eq = word.find('=');
            if (eq != std::string_view::npos && IsSecretKey(word.substr(0, eq))) {
                out += std::string(word.substr(0, eq)) + "=***";
            } else if (login && i > command && !word.empty() && ++named > 1 &&
                       !(eq != std::string_view::npos && AsciiLower(word.substr(0, eq)) == "client_login_name")) {
                out += "***";
            } else {
                out += word;
            }
            if (i < separators.size()) out += separators[i];
        }
        if (lineEnd == text.size()) return out;
        out += text[lineEnd];
        start = lineEnd + 1;
    }
}

// The masker's contract on any text: it matches the reference above, keeps every separator in
// place, leaves no value of a secret pair, and masked text masks to itself.
template <class Masker>
void CheckMasking(std::string_view text, const Masker& mask) {
    const std::string masked = mask(text);
    FUZZ_REQUIRE(masked == MaskSecrets(text));
    const auto separatorsOf = [](std::string_view bytes) {
        std::string separators;
        for (const char c : bytes)
            if (c == ' ' || c == '|' || c == '\n' || c == '\r') separators += c;
        return separators;
    };
    FUZZ_REQUIRE(separatorsOf(masked) == separatorsOf(text));
    FUZZ_REQUIRE(mask(masked) == masked);
    for (std::size_t start = 0; start <= masked.size();) {
        const std::size_t cut = std::min(masked.find_first_of(" |\r\n", start), masked.size());
        const std::string_view word = std::string_view(masked).substr(start, cut - start);
        const std::size_t eq = word.find('=');
        if (eq != std::string_view::npos && IsSecretKey(word.substr(0, eq))) FUZZ_REQUIRE(word.substr(eq + 1) == "***");
        start = cut + 1;
    }
}

}  // namespace fuzzref

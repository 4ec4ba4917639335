/*
 * Copies a text and puts a fixed mask in place of each value whose key is on a list of secret
 * keys, leaving the keys and separators where they were.
 */
#include "SecretMasking.h"

#include <array>

namespace quorin {
namespace {

constexpr std::array<std::string_view, 8> SecretKeys = {
    "client_login_password", "cpw", "tcpw", "pw", "pw_clear", "channel_password", "virtualserver_password", "token"};
constexpr std::string_view Mask = "***";

bool IsSecretKey(std::string_view key) {
    for (std::string_view secret : SecretKeys)
        if (key == secret) return true;
    return false;
}

// LF and CR count too, so masking the last value of a line leaves the line break in place.
bool IsPairSeparator(char c) { return c == ' ' || c == '|' || c == '\n' || c == '\r'; }

}  // namespace

std::string MaskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !IsPairSeparator(text[end])) ++end;
        const std::string_view pair = text.substr(pos, end - pos);
        const std::size_t eq = pair.find('=');
        // The first '=' ends the key, so pw=a=b becomes pw=***, while a word without '=' is copied
        // whole.
        if (eq != std::string_view::npos && IsSecretKey(pair.substr(0, eq))) {
            out.append(pair.substr(0, eq + 1));
            out.append(Mask);
        } else {
            out.append(pair);
        }
        if (end < text.size()) out += text[end];
        pos = end + 1;
    }
    return out;
}

}  // namespace quorin

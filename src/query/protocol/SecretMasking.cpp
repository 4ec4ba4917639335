#include "SecretMasking.h"

namespace quorin {
namespace {

constexpr std::string_view LoginCommand = "login";
constexpr std::string_view LoginNameKey = "client_login_name";
constexpr std::string_view Mask = "***";

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsPairSeparator(char c) { return c == ' ' || c == '|' || IsLineEnd(c); }

// Whether `text` is `lower` in any letter case (ASCII); `lower` is in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) return false;
    }
    return true;
}

// The secret keys: client_login_password, cpw, tcpw, pw, pw_clear, channel_password,
// virtualserver_password, token, apikey, ftkey. Most keys are ruled out by their length alone, the
// rest mostly by their first letter.
bool IsSecretKey(std::string_view key) {
    switch (key.size()) {
        case 2:
            return EqualsIgnoringCase(key, "pw");
        case 3:
            return EqualsIgnoringCase(key, "cpw");
        case 4:
            return EqualsIgnoringCase(key, "tcpw");
        case 5:
            return EqualsIgnoringCase(key, "token") || EqualsIgnoringCase(key, "ftkey");
        case 6:
            return EqualsIgnoringCase(key, "apikey");
        case 8:
            return EqualsIgnoringCase(key, "pw_clear");
        case 16:
            return EqualsIgnoringCase(key, "channel_password");
        case 21:
            return EqualsIgnoringCase(key, "client_login_password");
        case 22:
            return EqualsIgnoringCase(key, "virtualserver_password");
        default:
            return false;
    }
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool commandSeen = false;  // the line's first word (its command, or a reply's first pair) has passed
    bool login = false;        // the line is a login
    int loginWords = 0;        // words of the login after its command so far
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !IsPairSeparator(text[end])) ++end;
        const std::string_view word = text.substr(pos, end - pos);
        const std::size_t eq = word.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : word.substr(0, eq);
        const bool command = !word.empty() && !commandSeen;
        if (command) {
            commandSeen = true;
            login = EqualsIgnoringCase(word, LoginCommand);
            loginWords = 0;
        }
        if (eq != std::string_view::npos && IsSecretKey(key)) {
            out.append(key);
            out += '=';
            out.append(Mask);
        } else if (login && !command && !word.empty() && ++loginWords > 1 && !EqualsIgnoringCase(key, LoginNameKey)) {
            // The name comes first, positional or as client_login_name=; any further word is the
            // password of "login NAME PASS" (which may hold "=": it is not escaped).
            out.append(Mask);
        } else {
            out.append(word);
        }
        if (end < text.size()) {
            out += text[end];
            if (IsLineEnd(text[end])) commandSeen = false;
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace quorin

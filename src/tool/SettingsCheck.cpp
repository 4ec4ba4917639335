/*
 * Turns oddities of a parsed settings section into warning texts and changes nothing. A missing
 * file yields no findings, and a missing section yields just one, since there are no keys to
 * examine. Otherwise unknown keys come first, then repeated ones, bad numbers and the file's
 * permissions.
 */
#include "SettingsCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tandrel {
namespace {

// A key the tool starts to read must be added here, or its users are told that it is ignored.
constexpr std::array<std::string_view, 11> kKnownKeys = {
    "Host", "Port", "User", "Pass", "Server", "Nickname", "Protocol", "HostKey", "KnownHosts", "ApiKey", "CaFile"};
constexpr std::array<std::string_view, 2> kNumberKeys = {"Port", "Server"};

bool SameLetters(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so "Port" does not match "Ports".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::vector<std::string> CheckSettings(const TIniSection& settings, const std::string& path) {
    std::vector<std::string> findings;
    if (!settings.FileFound()) return findings;
    if (!settings.SectionFound()) {
        findings.push_back(path + " has no [Settings] section; every setting takes its default");
        return findings;
    }
    for (const std::string& key : settings.Keys()) {
        const bool known = std::any_of(kKnownKeys.begin(), kKnownKeys.end(),
                                       [&](std::string_view known) { return SameLetters(key, known); });
        if (!known) findings.push_back(path + ": unknown key \"" + key + "\" in [Settings] is ignored");
    }
    for (const std::string& key : settings.Repeated())
        findings.push_back(path + ": \"" + key + "\" is given more than once; the first one counts");
    for (std::string_view key : kNumberKeys) {
        const std::string name(key);
        // An absent key is fine, but "Port=" is present with an empty value and is reported.
        if (settings.Has(name) && !settings.HasWholeNumber(name))
            findings.push_back(path + ": " + name + " is not a whole number; its default applies");
    }
    if (settings.ReadableByOthers() && !settings.ReadString("Pass", "").empty())
        findings.push_back(path +
                           " holds the password and can be read by other users; make it readable by its "
                           "owner only (chmod 600)");
    return findings;
}

}  // namespace tandrel

#include "FieldReadings.h"

#include <cctype>

#include "Errors.h"
#include "Messages.h"
#include "Numbers.h"

namespace quorin {

std::string CutToCharacters(std::string text, std::size_t maxChars) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxChars) {
            text.resize(i);
            break;
        }
    }
    return text;
}

std::vector<std::int64_t> ReadServerGroups(std::string_view line, std::string_view key) {
    return ServerGroupsOf(ReadText(line, key));
}

std::vector<std::int64_t> ServerGroupsOf(const std::string& text) {
    std::vector<std::int64_t> groups;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        const std::string_view id = std::string_view(text).substr(pos, comma - pos);
        const auto number = ParseInt64(id);
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            throw TConvertError(messages::Fill(messages::NotAGroupId, {id}));
        groups.push_back(*number);
        pos = comma + 1;
    }
    return groups;
}

bool ReadOverwolf(std::string_view line, std::string_view key) { return OverwolfOf(ReadText(line, key)); }

bool OverwolfOf(const std::string& badges) {
    std::size_t pos = 0;
    while (pos <= badges.size()) {
        std::size_t end = badges.find_first_of(": ", pos);
        if (end == std::string::npos) end = badges.size();
        const std::string_view entry = std::string_view(badges).substr(pos, end - pos);
        const std::size_t eq = entry.find('=');
        const std::string_view name = entry.substr(0, eq);
        constexpr std::string_view Overwolf = "overwolf";
        bool isOverwolf = name.size() == Overwolf.size();
        for (std::size_t i = 0; isOverwolf && i < name.size(); ++i)
            isOverwolf = std::tolower(static_cast<unsigned char>(name[i])) == Overwolf[i];
        if (isOverwolf && eq != std::string_view::npos) return ParseInt64(entry.substr(eq + 1)) == 1;
        pos = end + 1;
    }
    return false;
}

}  // namespace quorin

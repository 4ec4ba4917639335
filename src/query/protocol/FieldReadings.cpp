/*
 * Holds the readings that need more than a plain conversion: texts cut by character, group lists
 * and one badge flag. The readers that take a line fetch the text by key and pass it to their "Of"
 * counterparts, which expect it already unescaped. An empty text gives an empty list or false.
 */
#include "FieldReadings.h"

#include <algorithm>

#include "Errors.h"
#include "Messages.h"
#include "Numbers.h"

namespace quorin {

std::string CutToCharacters(std::string text, std::size_t maxChars) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and do not count. Cutting "aéb" to 2
        // stops at "b", byte 3, and keeps "aé" whole.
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

std::vector<std::int64_t> ServerGroupsOf(std::string_view text) {
    std::vector<std::int64_t> groups;
    // One more id than commas: "6,7,8" reserves 3.
    if (!text.empty()) groups.reserve(1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')));
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        const std::string_view id = text.substr(pos, comma - pos);
        const auto number = ParseInt64Fast(id);
        // Ids are stored in 64 bits but must fit 32, so 2147483648 raises.
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            throw TConvertError(messages::Fill(messages::NotAGroupId, {id}));
        groups.push_back(*number);
        // After a trailing comma pos equals the size and the loop ends, so "6," gives just one id.
        pos = comma + 1;
    }
    return groups;
}

bool ReadOverwolf(std::string_view line, std::string_view key) { return OverwolfOf(ReadText(line, key)); }

bool OverwolfOf(std::string_view badges) {
    constexpr std::string_view Overwolf = "overwolf";
    std::size_t pos = 0;
    while (pos <= badges.size()) {
        std::size_t end = pos;
        while (end < badges.size() && badges[end] != ':' && badges[end] != ' ') ++end;
        const std::string_view entry = badges.substr(pos, end - pos);
        const std::size_t eq = entry.find('=');
        const std::string_view name = entry.substr(0, eq);
        // Compared without regard to ASCII case (the name's letters are all ASCII).
        bool isOverwolf = name.size() == Overwolf.size();
        for (std::size_t i = 0; isOverwolf && i < name.size(); ++i) {
            const char c = name[i];
            isOverwolf = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == Overwolf[i];
        }
        // The first matching entry with "=" decides: "overwolf=0:overwolf=1" is false. One without
        // "=" is passed over.
        if (isOverwolf && eq != std::string_view::npos) return ParseInt64Fast(entry.substr(eq + 1)) == 1;
        pos = end + 1;
    }
    return false;
}

void AssignText(std::string& out, const std::optional<TRawValue>& value, TReading reading, std::size_t maxChars) {
    if (value) {
        AssignUnescaped(out, value->text);
    } else {
        out.clear();
    }
    // Cut after unescaping, so maxChars counts real characters: "a\sb" cut to 2 gives "a" and a
    // blank.
    if (reading == TReading::ShortText) out = CutToCharacters(std::move(out), maxChars);
}

}  // namespace quorin

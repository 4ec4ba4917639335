/*
 * Reads one section of an INI file into a map and answers lookups with fallbacks. Load fetches and
 * decodes the bytes, then Parse fills the map and the lists of first and repeated keys. Each
 * lookup goes through Find, which lower-cases the key just as Parse did when storing it.
 */
#include "Settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "TextFile.h"
#include "ToolErrors.h"

namespace tandrel {
namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading plus, so one is dropped first. The whole text must be used up and
// fit 32 bits: "+12" gives 12, while "12x", "3000000000" and an empty text give none.
std::optional<std::int32_t> WholeNumber(std::string_view digits) {
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for the negative values that
    // bytes above 0x7F have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TIniSection TIniSection::Load(const std::string& path, const std::string& section, TMissingFile missing) {
    const std::optional<TFileContents> file = ReadFileBytes(path, kSettingsFileLimit);
    if (!file) {
        if (missing == TMissingFile::kError)
            throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
        return {};
    }
    // Without a byte-order mark the bytes are parsed as they are. Parse returns a fresh object, so
    // the facts about the file are set afterwards.
    TIniSection result = Parse(DecodeByByteOrderMark(file->bytes).value_or(file->bytes), section);
    result.fileFound_ = true;
    result.readableByOthers_ = file->readableByOthers;
    return result;
}

TIniSection TIniSection::Parse(const std::string& text, const std::string& section) {
    TIniSection result;
    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    const std::string wanted = Lower(section);
    while (std::getline(lines, line)) {
        line = Trim(line);
        // Comments are recognised only at the start of a line; in "Nickname = a ; b" the value is
        // "a ; b".
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            // A header without "]" ends the current section. A section that appears twice is read
            // as one.
            inSection = close != std::string::npos && Lower(Trim(line.substr(1, close - 1))) == wanted;
            result.sectionFound_ = result.sectionFound_ || inSection;
            continue;
        }
        const auto eq = line.find('=');
        if (!inSection || eq == std::string::npos) continue;
        std::string value = Trim(line.substr(eq + 1));
        // Trimming came first, so quotes preserve blanks inside them. The length check keeps a
        // lone quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        const std::string key = Trim(line.substr(0, eq));
        // emplace leaves an existing entry alone, which is what makes the first value count. A key
        // given three times enters repeated_ twice.
        if (result.values_.emplace(Lower(key), value).second)
            result.keys_.push_back(key);
        else
            result.repeated_.push_back(key);
    }
    return result;
}

std::optional<std::string> TIniSection::Find(const std::string& key) const {
    const auto found = values_.find(Lower(key));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string TIniSection::ReadString(const std::string& key, const std::string& fallback) const {
    return Find(key).value_or(fallback);
}

std::int64_t TIniSection::ReadInteger(const std::string& key, std::int64_t fallback) const {
    const auto text = Find(key);
    if (!text) return fallback;
    return WholeNumber(*text).value_or(fallback);
}

bool TIniSection::HasWholeNumber(const std::string& key) const {
    const auto text = Find(key);
    // This tests whether a number was parsed, not its value, so "0" counts.
    return text && WholeNumber(*text);
}

}  // namespace tandrel

#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

// ASCII letters in lower case, as setting names and their fixed values are compared.
std::string Lower(std::string text);

// The most a settings file may hold; a larger one is refused unread.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{64} << 10;

// One section of an INI file. Keys are found without regard to letter case; the first occurrence
// of a key counts. A file that starts with a byte-order mark is read in its encoding (UTF-8,
// UTF-16 little or big endian), any other file byte for byte.
class TIniSection {
public:
    enum class TMissingFile { kNoKeys, kError };

    // A missing file is a file without keys, or raises TFileOpenError with kError; a file that is
    // there but cannot be read, is no regular file or holds more than kSettingsFileLimit bytes
    // always raises TFileOpenError.
    static TIniSection Load(const std::string& path, const std::string& section,
                            TMissingFile missing = TMissingFile::kNoKeys);
    static TIniSection Parse(const std::string& text, const std::string& section);

    std::string ReadString(const std::string& key, const std::string& fallback) const;
    // A value that is not a whole number counts as missing.
    std::int64_t ReadInteger(const std::string& key, std::int64_t fallback) const;
    bool Has(const std::string& key) const { return Find(key).has_value(); }
    bool HasWholeNumber(const std::string& key) const;

    bool FileFound() const { return fileFound_; }
    bool SectionFound() const { return sectionFound_; }
    // Whether users other than the file's owner may read it (POSIX; never on Windows).
    bool ReadableByOthers() const { return readableByOthers_; }
    // The keys of the section as written (their first occurrence), in file order.
    const std::vector<std::string>& Keys() const { return keys_; }
    // Keys given more than once, as written the second time; only the first value counts.
    const std::vector<std::string>& Repeated() const { return repeated_; }

private:
    std::optional<std::string> Find(const std::string& key) const;
    std::map<std::string, std::string> values_;  // lower-case key -> value
    std::vector<std::string> keys_;
    std::vector<std::string> repeated_;
    bool fileFound_ = false;
    bool sectionFound_ = false;
    bool readableByOthers_ = false;
};

}  // namespace tandrel

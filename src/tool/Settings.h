#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tandrel {

// One section of an INI file. Keys are found without regard to letter case; a missing file is a
// file without keys.
class TIniSection {
public:
    static TIniSection Load(const std::string& path, const std::string& section);

    std::string ReadString(const std::string& key, const std::string& fallback) const;
    // A value that is not a whole number counts as missing.
    std::int64_t ReadInteger(const std::string& key, std::int64_t fallback) const;

private:
    std::optional<std::string> Find(const std::string& key) const;
    std::map<std::string, std::string> values_;  // lower-case key -> value
};

}  // namespace tandrel

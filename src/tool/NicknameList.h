#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tandrel {

// The most a nickname list file may hold; a larger one is refused unread.
inline constexpr std::size_t kListFileLimit = std::size_t{4} << 20;

// The nicknames of the list file, matched without regard to letter case in every script.
// The list is case-folded once, so each lookup costs one folding of the nickname asked for.
class TNicknameList {
public:
    explicit TNicknameList(const std::vector<std::string>& nicknames);
    // Reads the file: UTF-8 or UTF-16 (little or big endian) when it starts with a byte-order
    // mark, else the system's own 8-bit encoding. Lines are taken whole, blanks included.
    // Raises TFileOpenError when the file cannot be read, is no regular file or holds more than
    // kListFileLimit bytes.
    static TNicknameList LoadFromFile(const std::string& path);

    bool Contains(std::string_view nickname) const;
    // For a nickname already passed through FoldCase.
    bool ContainsFolded(const std::string& folded) const { return folded_.contains(folded); }
    // The different names listed, empty lines not counted (no client has an empty name).
    std::size_t NameCount() const { return folded_.size() - folded_.count(std::string()); }

private:
    std::unordered_set<std::string> folded_;
};

// The text case-folded (full Unicode folding), in UTF-8.
std::string FoldCase(std::string_view utf8);

// The file's text as UTF-8 after reading its byte-order mark (or the system encoding).
std::string DecodeTextFile(const std::string& bytes);

// Splits text into lines at CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> SplitTextLines(const std::string& text);

}  // namespace tandrel

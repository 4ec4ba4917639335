#include "NicknameList.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "TextFile.h"
#include "ToolErrors.h"
#include "ToolPlatform.h"

namespace tandrel {
std::string DecodeTextFile(const std::string& bytes) {
    if (auto text = DecodeByByteOrderMark(bytes)) return *std::move(text);
    // No mark: the system's own encoding.
    return SystemEncodingToUtf8(bytes);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, brk - pos));
        pos = brk + 1;
        if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

TNicknameList::TNicknameList(const std::vector<std::string>& nicknames) {
    folded_.reserve(nicknames.size());
    for (const auto& nickname : nicknames) folded_.insert(FoldCase(nickname));
}

TNicknameList TNicknameList::LoadFromFile(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
    return TNicknameList(SplitTextLines(DecodeTextFile(*bytes)));
}

bool TNicknameList::Contains(std::string_view nickname) const { return folded_.contains(FoldCase(nickname)); }

}  // namespace tandrel

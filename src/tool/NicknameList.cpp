#include "NicknameList.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "TextFile.h"
#include "ToolErrors.h"
#include "ToolPlatform.h"

namespace tandrel {
namespace {

// Calls `take` with each line of the text (see SplitTextLines), without a copy of them all.
template <typename TTake>
void ForEachLine(std::string_view text, TTake take) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string_view::npos) {
            take(text.substr(pos));
            break;
        }
        take(text.substr(pos, brk - pos));
        pos = brk + 1;
        if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
}

}  // namespace

std::string DecodeTextFile(const std::string& bytes) {
    if (auto text = DecodeByByteOrderMark(bytes)) return *std::move(text);
    // No mark: the system's own encoding.
    return SystemEncodingToUtf8(bytes);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TNicknameList::TNicknameList(const std::vector<std::string>& nicknames) {
    folded_.reserve(nicknames.size());
    // The set merges duplicates, so "Ann" and "ANN" are one entry. An empty line is stored too, as
    // an empty string, which NameCount() leaves out.
    for (const auto& nickname : nicknames) folded_.insert(FoldCase(nickname));
}

TNicknameList TNicknameList::LoadFromFile(const std::string& path) {
    std::string text;
    {
        const std::optional<TFileContents> file = ReadFileBytes(path, kListFileLimit);
        if (!file) throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
        text = DecodeTextFile(file->bytes);
    }
    // Line by line into the set: a list of many short or repeated lines costs no more than its
    // different names.
    TNicknameList list({});
    ForEachLine(text, [&](std::string_view line) { list.folded_.insert(FoldCase(line)); });
    return list;
}

bool TNicknameList::Contains(std::string_view nickname) const { return folded_.contains(FoldCase(nickname)); }

}  // namespace tandrel

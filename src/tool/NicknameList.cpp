/*
 * Loads the nickname list in stages: raw bytes, UTF-8 text, lines, then a set of case-folded
 * names. Lookups fold the asked name the same way, so both sides must go through FoldCase to
 * match.
 */
#include "NicknameList.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "TextFile.h"
#include "ToolErrors.h"

namespace tandrel {
namespace {

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Full folding can change the length: "Straße" and "STRASSE" both become "strasse". Comparing
    // lower-case text would miss that pair.
    return ToUtf8(text.foldCase(U_FOLD_CASE_DEFAULT));
}

std::string DecodeTextFile(const std::string& bytes) {
    if (auto text = DecodeByByteOrderMark(bytes)) return *std::move(text);
    // No mark: the system's own encoding.
    return ToUtf8(icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr));
}

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Each round takes one line and leaves pos behind its break; "a\r\n\nb" gives "a", "" and "b".
    while (pos < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, brk - pos));
        pos = brk + 1;
        // Steps over the LF of a CR LF pair, which would otherwise show up as an extra empty line.
        if (text[brk] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

TNicknameList::TNicknameList(const std::vector<std::string>& nicknames) {
    folded_.reserve(nicknames.size());
    // The set merges duplicates, so "Ann" and "ANN" are one entry. An empty line is stored too, as
    // an empty string, which NameCount() leaves out.
    for (const auto& nickname : nicknames) folded_.insert(FoldCase(nickname));
}

TNicknameList TNicknameList::LoadFromFile(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
    return TNicknameList(SplitTextLines(DecodeTextFile(*bytes)));
}

bool TNicknameList::Contains(std::string_view nickname) const { return folded_.contains(FoldCase(nickname)); }

}  // namespace tandrel

#include "NicknameList.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ToolErrors.h"

namespace tandrel {
namespace {

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return ToUtf8(text.foldCase(U_FOLD_CASE_DEFAULT));
}

std::string DecodeTextFile(const std::string& bytes) {
    const char* codepage = nullptr;  // the system's own encoding
    std::size_t skip = 0;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        codepage = "UTF-8";
        skip = 3;
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        codepage = "UTF-16LE";
        skip = 2;
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        codepage = "UTF-16BE";
        skip = 2;
    }
    const icu::UnicodeString text(bytes.data() + skip, static_cast<int32_t>(bytes.size() - skip), codepage);
    return ToUtf8(text);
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
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return TNicknameList(SplitTextLines(DecodeTextFile(bytes.str())));
}

bool TNicknameList::Contains(std::string_view nickname) const { return folded_.contains(FoldCase(nickname)); }

}  // namespace tandrel

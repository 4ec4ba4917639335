// The tool's platform layer on Linux: Unicode by ICU.
#include "ToolPlatform.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "NicknameList.h"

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
    // Full folding can change the length: "Straße" and "STRASSE" both become "strasse". The result
    // is for comparing names, not for showing them.
    return ToUtf8(text.foldCase(U_FOLD_CASE_DEFAULT));
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    return ToUtf8(
        icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), bigEndian ? "UTF-16BE" : "UTF-16LE"));
}

std::string SystemEncodingToUtf8(std::string_view bytes) {
    // A null codepage name makes ICU use its default converter.
    return ToUtf8(icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr));
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // Skips the program name; with argc 0 both ends are argv, so the list is empty instead of
    // running backwards.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8Console() {}

}  // namespace tandrel

/*
 * Loads a file as raw bytes and, in a separate step, turns text that starts with a byte-order mark
 * into UTF-8. The reader keeps a missing file (no value) apart from an unreadable one (exception).
 * The decoder gives no value for unmarked bytes, so the caller must choose their encoding.
 */
#include "TextFile.h"

#include <unicode/unistr.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ToolErrors.h"

namespace tandrel {
namespace {

[[noreturn]] void CannotOpen(const std::string& path, int error) {
    throw TFileOpenError("Cannot open file \"" + path + "\". " + std::strerror(error));
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    // Cleared so that a code left by an earlier call is not taken for this open's failure; if the
    // open sets none, EIO stands in.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (errno == ENOENT) return std::nullopt;
        CannotOpen(path, errno != 0 ? errno : EIO);
    }
    // Opening a directory succeeds; reading it fails like an empty file would.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) CannotOpen(path, EISDIR);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) CannotOpen(path, EIO);
    return bytes;
}

std::optional<std::string> DecodeByByteOrderMark(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    const char* codepage = nullptr;
    if (StartsWith(bytes, "\xFF\xFE"))
        codepage = "UTF-16LE";
    else if (StartsWith(bytes, "\xFE\xFF"))
        codepage = "UTF-16BE";
    else
        return std::nullopt;
    // The matched mark guarantees two bytes, so the length cannot be negative: FF FE 41 00 leaves
    // 41 00, read as "A".
    const icu::UnicodeString text(bytes.data() + 2, static_cast<int32_t>(bytes.size() - 2), codepage);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}  // namespace tandrel

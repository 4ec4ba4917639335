#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ToolErrors.h"
#include "ToolPlatform.h"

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
    errno = 0;
    // From UTF-8, so that a name with non-ASCII letters opens on Windows too.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::ifstream file(name, std::ios::binary);
    const int openError = errno;
    // Opening a directory succeeds on Linux (reading it fails like an empty file would) and is
    // refused on Windows (access denied): either way the reason given is that it is a directory.
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) CannotOpen(path, EISDIR);
    if (!file) {
        if (openError == ENOENT) return std::nullopt;
        CannotOpen(path, openError != 0 ? openError : EIO);
    }
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) CannotOpen(path, EIO);
    return bytes;
}

std::optional<std::string> DecodeByByteOrderMark(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    const bool little = StartsWith(bytes, "\xFF\xFE");
    if (!little && !StartsWith(bytes, "\xFE\xFF")) return std::nullopt;
    return Utf16ToUtf8(std::string_view(bytes).substr(2), !little);
}

}  // namespace tandrel

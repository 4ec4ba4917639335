/*
 * Maps the outcomes of the platform's file reading to contents, none or a TFileOpenError, and
 * decodes text that carries a byte-order mark.
 */
#include "TextFile.h"

#include <cerrno>
#include <cstring>

#include "ToolErrors.h"
#include "ToolPlatform.h"

namespace tandrel {
namespace {

// Being noreturn, this lets the cases in ReadFileBytes stand without a break.
[[noreturn]] void CannotOpen(const std::string& path, const std::string& reason) {
    throw TFileOpenError("Cannot open file \"" + path + "\". " + reason);
}

// Uses a larger unit only when it divides evenly, so the limit is shown exactly: 65536 gives "64
// KiB", 1500 gives "1500 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t KiB = 1024, MiB = KiB * KiB;
    if (bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
    if (bytes % KiB == 0) return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    // compare stops at the end of a shorter text, which then simply differs from the prefix.
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::optional<TFileContents> ReadFileBytes(const std::string& path, std::size_t limit) {
    TFileRead read = ReadRegularFile(path, limit);
    switch (read.outcome) {
        case TFileRead::TOutcome::kRead:
            return TFileContents{std::move(read.bytes), read.readableByOthers};
        case TFileRead::TOutcome::kMissing:
            return std::nullopt;
        case TFileRead::TOutcome::kDirectory:
            CannotOpen(path, std::strerror(EISDIR));
        case TFileRead::TOutcome::kNotRegular:
            CannotOpen(path, "Not a regular file");
        case TFileRead::TOutcome::kTooLarge:
            CannotOpen(path, "File too large (more than " + SizeText(limit) + ")");
        case TFileRead::TOutcome::kFailed:
            break;
    }
    // Falls back to EIO so that the message does not give "Success" as the reason.
    CannotOpen(path, std::strerror(read.error != 0 ? read.error : EIO));
}

std::optional<std::string> DecodeByByteOrderMark(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    const bool little = StartsWith(bytes, "\xFF\xFE");
    if (!little && !StartsWith(bytes, "\xFE\xFF")) return std::nullopt;
    // The bytes FF FE 41 00 lose their mark, and 41 00 is read as little endian: "A".
    return Utf16ToUtf8(std::string_view(bytes).substr(2), !little);
}

}  // namespace tandrel

#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the tool takes from the system: ICU on Linux (ToolPlatform.cpp), the Windows API on
// Windows (ToolPlatformWindows.cpp). FoldCase (NicknameList.h) is defined there as well.
namespace tandrel {

// UTF-16 bytes (no byte-order mark) as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Text in the system's own 8-bit encoding (Windows: the ANSI code page) as UTF-8.
std::string SystemEncodingToUtf8(std::string_view bytes);

// The program's arguments in UTF-8 (Windows: read in UTF-16 from the system, not from argv).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// What reading a file found.
struct TFileRead {
    enum class TOutcome { kRead, kMissing, kDirectory, kNotRegular, kTooLarge, kFailed };
    TOutcome outcome = TOutcome::kFailed;
    std::string bytes;              // kRead: the whole file
    int error = 0;                  // kFailed: the reason, an errno value
    bool readableByOthers = false;  // kRead: users other than the owner may read it (POSIX only)
};

// Reads the file (the name in UTF-8) if it is a regular file of at most `limit` bytes; anything
// else (a FIFO, a device, a socket, also through a symbolic link) is refused without reading
// from it and without waiting for a writer. A file that grows past the limit while it is read is
// refused as well: never more than `limit` + 1 bytes are read.
TFileRead ReadRegularFile(const std::string& path, std::size_t limit);

// A length as the system's and ICU's interfaces count it (int, int32_t). Every text the tool
// converts is far below their range (the files are limited, the server's replies too); a longer
// one raises std::length_error instead of being cut or read past its end.
template <typename TLength>
TLength CheckedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<TLength>::max()))
        throw std::length_error("a text of " + std::to_string(size) + " bytes is too long to convert");
    return static_cast<TLength>(size);
}

// Makes the console read and write UTF-8 (Windows; elsewhere the terminal's setting holds).
void UseUtf8Console();

}  // namespace tandrel

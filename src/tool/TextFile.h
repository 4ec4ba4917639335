#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tandrel {

struct TFileContents {
    std::string bytes;
    bool readableByOthers = false;  // users other than the owner may read it (POSIX only)
};

// The whole file as bytes; none when there is no such file. Raises TFileOpenError, naming the
// path and the reason, when the file is there but cannot be read, is a directory or any other
// thing than a regular file (a FIFO or a device, also behind a symbolic link), or holds more than
// `limit` bytes; such a file is not read, so it costs neither time nor memory.
std::optional<TFileContents> ReadFileBytes(const std::string& path, std::size_t limit);

// The text in UTF-8 when the bytes start with a byte-order mark (UTF-8, UTF-16 little or big
// endian), the mark dropped; none when they start with no mark.
std::optional<std::string> DecodeByByteOrderMark(const std::string& bytes);

}  // namespace tandrel

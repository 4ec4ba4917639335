#pragma once

#include <optional>
#include <string>

namespace tandrel {

// The whole file as bytes; none when there is no such file. Raises TFileOpenError, naming the
// path and the system's reason, when the file is there but cannot be read (or is a directory).
std::optional<std::string> ReadFileBytes(const std::string& path);

// The text in UTF-8 when the bytes start with a byte-order mark (UTF-8, UTF-16 little or big
// endian), the mark dropped; none when they start with no mark.
std::optional<std::string> DecodeByByteOrderMark(const std::string& bytes);

}  // namespace tandrel

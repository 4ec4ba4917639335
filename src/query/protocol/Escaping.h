#pragma once

#include <string>
#include <string_view>

// The protocol's escaping of values: blanks, bars, slashes, backslashes and control characters
// travel as backslash sequences.
namespace quorin {

std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);
// Appends the escaped value to out (saves a temporary on hot paths).
void AppendEscaped(std::string& out, std::string_view value);
// Replaces out's content with the unescaped value, in out's own buffer.
void AssignUnescaped(std::string& out, std::string_view value);

}  // namespace quorin

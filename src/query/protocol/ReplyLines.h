#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cutting reply text into lines and a data line into its rows.
namespace quorin {

// The rows of a data line, split at "|"; an empty line gives no rows and a final "|" no empty row.
std::vector<std::string_view> SplitRowViews(std::string_view line);

// Splits reply text at line breaks: the wire's LF CR, or a lone LF or CR. A final break adds no
// empty line.
std::vector<std::string> SplitReplyLines(std::string_view text);
// The same, taking the text: its longest line (a list reply's data line) keeps the text's own
// buffer instead of being copied.
std::vector<std::string> SplitReplyLinesInPlace(std::string&& text);
// Received bytes as reply lines: decoded as DecodeUTF8Bytes decodes them and split as
// SplitReplyLinesInPlace splits, in one pass over well-formed text (the usual case), whose
// longest line keeps the bytes' buffer.
std::vector<std::string> DecodeReplyLines(std::string&& bytes);

}  // namespace quorin

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cutting reply text into lines and a data line into its rows.
namespace quorin {

// The rows of a data line, split at "|"; an empty line gives no rows and a final "|" no empty row.
std::vector<std::string_view> SplitRowViews(std::string_view line);
// The same, raising TProtocolError as soon as the line holds more than maxRows rows, before
// their views take more room.
std::vector<std::string_view> SplitRowViews(std::string_view line, std::size_t maxRows);
/// The same into `rows` (emptied first), whose room a caller that splits many lines keeps.
/// @throws TProtocolError beyond maxRows rows; `rows` then holds the first maxRows.
void SplitRowViews(std::string_view line, std::size_t maxRows, std::vector<std::string_view>& rows);

// The most lines that reply text of this many bytes is split into: each line (its break, its
// place and its string) is charged against StructureBudget.
std::size_t MaxReplyLines(std::size_t bytes);

// Splits reply text where the framer ends lines: at the wire's line end LF CR. A lone LF or CR
// stays inside its line; a final LF CR adds no empty line. Text that would give more than
// MaxReplyLines lines raises TProtocolError, found while its breaks are searched.
std::vector<std::string> SplitReplyLines(std::string_view text);
// The same, taking the text: its longest line (a list reply's data line) keeps the text's own
// buffer instead of being copied.
std::vector<std::string> SplitReplyLinesInPlace(std::string&& text);
// Received bytes as reply lines: decoded as DecodeUTF8Bytes decodes them and split as
// SplitReplyLinesInPlace splits, in one pass over well-formed text (the usual case), whose
// longest line keeps the bytes' buffer.
std::vector<std::string> DecodeReplyLines(std::string&& bytes);

}  // namespace quorin

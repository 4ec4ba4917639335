#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the server log commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TLogViewResponse: when the entry was written (`timestamp`, Unix time in seconds), its `level` (1
/// error, 2 warning, 3 debug, 4 info; 255 for a row that lacks it), the log's `channel` (the part of the server that
/// wrote it) and the text (`msg`).
#define QUORIN_LOG_VIEW_COLUMNS(X) \
    X(std::int64_t, timestamp)     \
    X(std::uint8_t, level)         \
    X(std::string, channel)        \
    X(std::string, msg)
/// The entries of the server log, filled by the count and timestamp forms of `logview` (LogView) on servers that send
/// each entry split into its parts. One std::vector per column, named after its query key (the columns and their notes
/// are in QUORIN_LOG_VIEW_COLUMNS); Rows() shows them as TLogViewRow, one per entry. A column the reply does not carry
/// stays empty. A plain value: one thread at a time may use it.
struct TLogViewResponse {
    QUORIN_LIST_COLUMNS(TLogViewResponse, QUORIN_LOG_VIEW_COLUMNS)
};
#undef QUORIN_LOG_VIEW_COLUMNS
/// A row of TLogViewResponse::Rows(): a member per column, each reading the record's element.
using TLogViewRow = TLogViewResponse::TRow;

/// The column of TLogView301Response: one raw line of the log (`l`).
#define QUORIN_LOG_VIEW301_COLUMNS(X) X(std::string, l)
/// A page of the raw log file, filled by the position form of `logview` (LogView with lines, reverse, instance and
/// begin_pos): where reading stopped, the log's size and its lines. One std::vector per column, named after its query
/// key (the columns and their notes are in QUORIN_LOG_VIEW301_COLUMNS); Rows() shows them as TLogView301Row, one per
/// line. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TLogView301Response {
    /// The position in the log file where reading stopped: the begin_pos of the next page.
    std::int64_t last_pos = -1;
    /// The log file's size, in bytes.
    std::int64_t file_size = -1;
    QUORIN_LIST_COLUMNS(TLogView301Response, QUORIN_LOG_VIEW301_COLUMNS)
};
#undef QUORIN_LOG_VIEW301_COLUMNS
/// A row of TLogView301Response::Rows(): a member per column, each reading the record's element.
using TLogView301Row = TLogView301Response::TRow;

}  // namespace quorin

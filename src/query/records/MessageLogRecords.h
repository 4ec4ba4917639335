#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the text message and server log commands.
namespace quorin {

// The log entries ("logview"), a row per entry.
#define QUORIN_LOG_VIEW_COLUMNS(X) \
    X(std::int64_t, timestamp)     \
    X(std::uint8_t, level)         \
    X(std::string, channel)        \
    X(std::string, msg)
struct TLogViewResponse {
    QUORIN_LIST_COLUMNS(TLogViewResponse, QUORIN_LOG_VIEW_COLUMNS)
};
#undef QUORIN_LOG_VIEW_COLUMNS
using TLogViewRow = TLogViewResponse::TRow;

// The reply of the position form: where reading stopped, the log's size and its raw lines, a row
// per line.
#define QUORIN_LOG_VIEW301_COLUMNS(X) X(std::string, l)
struct TLogView301Response {
    std::int64_t last_pos = -1;
    std::int64_t file_size = -1;
    QUORIN_LIST_COLUMNS(TLogView301Response, QUORIN_LOG_VIEW301_COLUMNS)
};
#undef QUORIN_LOG_VIEW301_COLUMNS
using TLogView301Row = TLogView301Response::TRow;

}  // namespace quorin

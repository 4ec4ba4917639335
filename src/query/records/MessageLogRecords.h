#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the text message and server log commands.
namespace quorin {

// One element per log entry.
struct TLogViewResponse {
    std::vector<std::int64_t> timestamp;
    std::vector<std::uint8_t> level;
    std::vector<std::string> channel;
    std::vector<std::string> msg;
};

// The reply of the position form: where reading stopped, the log's size and its raw lines.
struct TLogView301Response {
    std::int64_t last_pos = -1;
    std::int64_t file_size = -1;
    std::vector<std::string> l;
};

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the custom property commands.
namespace quorin {

struct TCustomSearchResponse {
    std::vector<std::int64_t> cldbid;
    std::vector<std::string> ident;
    std::vector<std::string> value;
};

// Every row belongs to the one client asked for, so `cldbid` is read once from the whole data line.
struct TCustomInfoResponse {
    std::int64_t cldbid = -1;
    std::vector<std::string> ident;
    std::vector<std::string> value;
};

}  // namespace quorin

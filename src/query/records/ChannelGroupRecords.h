#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the channel group commands.
namespace quorin {

struct TChannelGroupListResponse {
    std::vector<std::int64_t> cgid;
    std::vector<std::string> name;
    std::vector<std::uint8_t> type;
    std::vector<std::int64_t> iconid;
    std::vector<bool> savedb;
    std::vector<std::int64_t> sortid;
    std::vector<std::int64_t> namemode;
    std::vector<std::int64_t> n_modifyp;
    std::vector<std::int64_t> n_member_addp;
    std::vector<std::int64_t> n_member_removep;
};

// Which client (by database id) holds which channel group in which channel.
struct TChannelGroupClientListResponse {
    std::vector<std::int64_t> cid;
    std::vector<std::int64_t> cldbid;
    std::vector<std::int64_t> cgid;
};

}  // namespace quorin

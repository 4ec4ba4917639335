/*
 * Holds the replies about server groups and their members column by column, so a row is read by
 * using one index across the arrays. An array may stay empty when its field was not asked for;
 * check its own size before indexing it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the server group commands.
namespace quorin {

struct TServerGroupListResponse {
    std::vector<std::int64_t> sgid;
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

struct TServerGroupClientListResponse {
    std::vector<std::int64_t> cldbid;
    // Filled only with -names.
    std::vector<std::string> client_nickname;
    std::vector<std::string> client_unique_identifier;
};

struct TServerGroupsByClientIDResponse {
    std::vector<std::string> name;
    std::vector<std::int64_t> sgid;
    std::vector<std::int64_t> cldbid;
};

}  // namespace quorin

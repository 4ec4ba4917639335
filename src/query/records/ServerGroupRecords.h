#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the server group commands.
namespace quorin {

// The server groups ("servergrouplist"), a row per group.
#define QUORIN_SERVER_GROUP_LIST_COLUMNS(X) \
    X(std::int64_t, sgid)                   \
    X(std::string, name)                    \
    X(std::uint8_t, type)                   \
    X(std::int64_t, iconid)                 \
    X(bool, savedb)                         \
    X(std::int64_t, sortid)                 \
    X(std::int64_t, namemode)               \
    X(std::int64_t, n_modifyp)              \
    X(std::int64_t, n_member_addp)          \
    X(std::int64_t, n_member_removep)
struct TServerGroupListResponse {
    QUORIN_LIST_COLUMNS(TServerGroupListResponse, QUORIN_SERVER_GROUP_LIST_COLUMNS)
};
#undef QUORIN_SERVER_GROUP_LIST_COLUMNS
using TServerGroupListRow = TServerGroupListResponse::TRow;

// The members of a server group ("servergroupclientlist"), a row per member. The columns marked
// -names come only with it and are empty otherwise.
#define QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS(X)        \
    X(std::int64_t, cldbid)                               \
    X(std::string, client_nickname)          /* -names */ \
    X(std::string, client_unique_identifier) /* -names */
struct TServerGroupClientListResponse {
    QUORIN_LIST_COLUMNS(TServerGroupClientListResponse, QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS
using TServerGroupClientListRow = TServerGroupClientListResponse::TRow;

// The server groups of a client ("servergroupsbyclientid"), a row per group.
#define QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS(X) \
    X(std::string, name)                             \
    X(std::int64_t, sgid)                            \
    X(std::int64_t, cldbid)
struct TServerGroupsByClientIDResponse {
    QUORIN_LIST_COLUMNS(TServerGroupsByClientIDResponse, QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS)
};
#undef QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS
using TServerGroupsByClientIDRow = TServerGroupsByClientIDResponse::TRow;

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the channel group commands.
namespace quorin {

// The channel groups ("channelgrouplist"), a row per group.
#define QUORIN_CHANNEL_GROUP_LIST_COLUMNS(X) \
    X(std::int64_t, cgid)                    \
    X(std::string, name)                     \
    X(std::uint8_t, type)                    \
    X(std::int64_t, iconid)                  \
    X(bool, savedb)                          \
    X(std::int64_t, sortid)                  \
    X(std::int64_t, namemode)                \
    X(std::int64_t, n_modifyp)               \
    X(std::int64_t, n_member_addp)           \
    X(std::int64_t, n_member_removep)
struct TChannelGroupListResponse {
    QUORIN_LIST_COLUMNS(TChannelGroupListResponse, QUORIN_CHANNEL_GROUP_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_GROUP_LIST_COLUMNS
using TChannelGroupListRow = TChannelGroupListResponse::TRow;

// Which client (by database id) holds which channel group in which channel
// ("channelgroupclientlist"), a row per assignment.
#define QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS(X) \
    X(std::int64_t, cid)                            \
    X(std::int64_t, cldbid)                         \
    X(std::int64_t, cgid)
struct TChannelGroupClientListResponse {
    QUORIN_LIST_COLUMNS(TChannelGroupClientListResponse, QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS
using TChannelGroupClientListRow = TChannelGroupClientListResponse::TRow;

}  // namespace quorin

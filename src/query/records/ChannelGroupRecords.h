#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the channel group commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TChannelGroupListResponse, one (type, query key) pair per column in member order: the group's id
/// (`cgid`), name, TGroupType as a number (`type`, 255 for a row that lacks it), icon id, whether it is kept in the
/// database (`savedb`), sort id, where the name shows (`namemode`: 0 not, 1 before, 2 after the nickname) and the
/// powers needed to modify it, to add and to remove members.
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
/// The channel groups of the selected virtual server, filled by `channelgrouplist` (ChannelGroupList). One std::vector
/// per column, named after its query key (the columns and their notes are in QUORIN_CHANNEL_GROUP_LIST_COLUMNS); Rows()
/// shows them as TChannelGroupListRow, one per group. A column the reply does not carry stays empty. A plain value: one
/// thread at a time may use it.
struct TChannelGroupListResponse {
    QUORIN_LIST_COLUMNS(TChannelGroupListResponse, QUORIN_CHANNEL_GROUP_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_GROUP_LIST_COLUMNS
/// A row of TChannelGroupListResponse::Rows(): a member per column, each reading the record's element.
using TChannelGroupListRow = TChannelGroupListResponse::TRow;

/// The columns of TChannelGroupClientListResponse: the channel (`cid`), the client's database id (`cldbid`) and the
/// channel group (`cgid`).
#define QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS(X) \
    X(std::int64_t, cid)                            \
    X(std::int64_t, cldbid)                         \
    X(std::int64_t, cgid)
/// Which client holds which channel group in which channel, filled by `channelgroupclientlist`
/// (ChannelGroupClientList). One std::vector per column, named after its query key (the columns and their notes are in
/// QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS); Rows() shows them as TChannelGroupClientListRow, one per assignment. A
/// column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TChannelGroupClientListResponse {
    QUORIN_LIST_COLUMNS(TChannelGroupClientListResponse, QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_CHANNEL_GROUP_CLIENT_LIST_COLUMNS
/// A row of TChannelGroupClientListResponse::Rows(): a member per column, each reading the record's element.
using TChannelGroupClientListRow = TChannelGroupClientListResponse::TRow;

}  // namespace quorin

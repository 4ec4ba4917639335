#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the server group commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TServerGroupListResponse, one (type, query key) pair per column in member order: the group's id
/// (`sgid`), name, TGroupType as a number (`type`, 255 for a row that lacks it), icon id, whether it is kept in the
/// database (`savedb`), sort id, where the name shows (`namemode`: 0 not, 1 before, 2 after the nickname) and the
/// powers needed to modify it, to add and to remove members.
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
/// The server groups of the selected virtual server, filled by `servergrouplist` (ServerGroupList). One std::vector per
/// column, named after its query key (the columns and their notes are in QUORIN_SERVER_GROUP_LIST_COLUMNS); Rows()
/// shows them as TServerGroupListRow, one per group. A column the reply does not carry stays empty. A plain value: one
/// thread at a time may use it.
struct TServerGroupListResponse {
    QUORIN_LIST_COLUMNS(TServerGroupListResponse, QUORIN_SERVER_GROUP_LIST_COLUMNS)
};
#undef QUORIN_SERVER_GROUP_LIST_COLUMNS
/// A row of TServerGroupListResponse::Rows(): a member per column, each reading the record's element.
using TServerGroupListRow = TServerGroupListResponse::TRow;

/// The columns of TServerGroupClientListResponse: the member's database id (`cldbid`) and, only with `-names`, its
/// nickname and unique id.
#define QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS(X)        \
    X(std::int64_t, cldbid)                               \
    X(std::string, client_nickname)          /* -names */ \
    X(std::string, client_unique_identifier) /* -names */
/// The members of a server group, filled by `servergroupclientlist` (ServerGroupClientList). One std::vector per
/// column, named after its query key (the columns and their notes are in QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS);
/// Rows() shows them as TServerGroupClientListRow, one per member. A column the reply does not carry stays empty. A
/// plain value: one thread at a time may use it.
struct TServerGroupClientListResponse {
    QUORIN_LIST_COLUMNS(TServerGroupClientListResponse, QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS)
};
#undef QUORIN_SERVER_GROUP_CLIENT_LIST_COLUMNS
/// A row of TServerGroupClientListResponse::Rows(): a member per column, each reading the record's element.
using TServerGroupClientListRow = TServerGroupClientListResponse::TRow;

/// The columns of TServerGroupsByClientIDResponse: the group's `name` and id (`sgid`) and the client's database id
/// (`cldbid`).
#define QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS(X) \
    X(std::string, name)                             \
    X(std::int64_t, sgid)                            \
    X(std::int64_t, cldbid)
/// The server groups of a client, filled by `servergroupsbyclientid` (ServerGroupsByClientID). One std::vector per
/// column, named after its query key (the columns and their notes are in QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS);
/// Rows() shows them as TServerGroupsByClientIDRow, one per group. A column the reply does not carry stays empty. A
/// plain value: one thread at a time may use it.
struct TServerGroupsByClientIDResponse {
    QUORIN_LIST_COLUMNS(TServerGroupsByClientIDResponse, QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS)
};
#undef QUORIN_SERVER_GROUPS_BY_CLIENT_ID_COLUMNS
/// A row of TServerGroupsByClientIDResponse::Rows(): a member per column, each reading the record's element.
using TServerGroupsByClientIDRow = TServerGroupsByClientIDResponse::TRow;

}  // namespace quorin

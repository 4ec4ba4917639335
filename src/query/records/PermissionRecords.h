#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the permission commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TGenericPermListResponse: the permission (`permid` or `permsid`), its value (`permvalue`) and its
/// negated and skip flags (`permnegated`, `permskip`).
#define QUORIN_GENERIC_PERM_LIST_COLUMNS(X) \
    X(std::int64_t, permid)                 \
    X(std::string, permsid)                 \
    X(std::int64_t, permvalue)              \
    X(bool, permnegated)                    \
    X(bool, permskip)
/// The permissions held by one target (a server group, channel, channel group or client), filled by
/// `servergrouppermlist`, `channelpermlist`, `clientpermlist`, and `channelgrouppermlist` (ServerGroupPermList,
/// ChannelPermList, ClientPermList, ChannelGroupPermList). A list asked for with names (`-permsid`) fills `permsid`,
/// one asked for with ids fills `permid`; the other stays empty. One std::vector per column, named after its query key
/// (the columns and their notes are in QUORIN_GENERIC_PERM_LIST_COLUMNS); Rows() shows them as TGenericPermListRow, one
/// per permission. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TGenericPermListResponse {
    QUORIN_LIST_COLUMNS(TGenericPermListResponse, QUORIN_GENERIC_PERM_LIST_COLUMNS)
};
#undef QUORIN_GENERIC_PERM_LIST_COLUMNS
/// A row of TGenericPermListResponse::Rows(): a member per column, each reading the record's element.
using TGenericPermListRow = TGenericPermListResponse::TRow;

/// The columns of TPermissionListResponse: the permission's id (`permid`), name (`permname`) and description
/// (`permdesc`).
#define QUORIN_PERMISSION_LIST_COLUMNS(X) \
    X(std::int64_t, permid)               \
    X(std::string, permname)              \
    X(std::string, permdesc)
/// Every permission of the instance, filled by `permissionlist` (PermissionList). `group_id_end` holds the leading
/// group rows and has its own length: it is no column of the rows. One std::vector per column, named after its query
/// key (the columns and their notes are in QUORIN_PERMISSION_LIST_COLUMNS); Rows() shows them as TPermissionListRow,
/// one per permission. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TPermissionListResponse {
    /// The permission id that ends each group of permissions, in order (from the leading `group_id_end` rows; no column
    /// of Rows()).
    std::vector<std::int64_t> group_id_end;
    QUORIN_LIST_COLUMNS(TPermissionListResponse, QUORIN_PERMISSION_LIST_COLUMNS)
};
#undef QUORIN_PERMISSION_LIST_COLUMNS
/// A row of TPermissionListResponse::Rows(): a member per column, each reading the record's element.
using TPermissionListRow = TPermissionListResponse::TRow;

/// The columns of TPermIDGetByNameResponse: the permission's name (`permsid`) and id (`permid`).
#define QUORIN_PERM_ID_GET_BY_NAME_COLUMNS(X) \
    X(std::string, permsid)                   \
    X(std::int64_t, permid)
/// The ids of the permissions named, filled by `permidgetbyname` (PermIDGetByName). One std::vector per column, named
/// after its query key (the columns and their notes are in QUORIN_PERM_ID_GET_BY_NAME_COLUMNS); Rows() shows them as
/// TPermIDGetByNameRow, one per permission. A column the reply does not carry stays empty. A plain value: one thread at
/// a time may use it.
struct TPermIDGetByNameResponse {
    QUORIN_LIST_COLUMNS(TPermIDGetByNameResponse, QUORIN_PERM_ID_GET_BY_NAME_COLUMNS)
};
#undef QUORIN_PERM_ID_GET_BY_NAME_COLUMNS
/// A row of TPermIDGetByNameResponse::Rows(): a member per column, each reading the record's element.
using TPermIDGetByNameRow = TPermIDGetByNameResponse::TRow;

/// The columns of TPermOverviewResponse: the kind of holder (`t`: 0 server group, 1 client, 2 channel, 3 channel group,
/// 4 client in a channel), its two ids (`id1`, `id2`, such as group and 0, or channel and client), the permission's id
/// (`p`), its value (`v`) and its negated and skip flags (`n`, `s`).
#define QUORIN_PERM_OVERVIEW_COLUMNS(X) \
    X(std::int64_t, t)                  \
    X(std::int64_t, id1)                \
    X(std::int64_t, id2)                \
    X(std::int64_t, p)                  \
    X(std::int64_t, v)                  \
    X(bool, n)                          \
    X(bool, s)
/// The permissions in effect for a client in a channel, filled by `permoverview` (PermOverview). One std::vector per
/// column, named after its query key (the columns and their notes are in QUORIN_PERM_OVERVIEW_COLUMNS); Rows() shows
/// them as TPermOverviewRow, one per permission. A column the reply does not carry stays empty. A plain value: one
/// thread at a time may use it.
struct TPermOverviewResponse {
    QUORIN_LIST_COLUMNS(TPermOverviewResponse, QUORIN_PERM_OVERVIEW_COLUMNS)
};
#undef QUORIN_PERM_OVERVIEW_COLUMNS
/// A row of TPermOverviewResponse::Rows(): a member per column, each reading the record's element.
using TPermOverviewRow = TPermOverviewResponse::TRow;

/// The columns of TPermFindResponse: the kind of holder (`t`, as in QUORIN_PERM_OVERVIEW_COLUMNS), its two ids (`id1`,
/// `id2`) and the permission's id (`p`).
#define QUORIN_PERM_FIND_COLUMNS(X) \
    X(std::int64_t, t)              \
    X(std::int64_t, id1)            \
    X(std::int64_t, id2)            \
    X(std::int64_t, p)
/// Where a permission is assigned, filled by `permfind` (PermFind). One std::vector per column, named after its query
/// key (the columns and their notes are in QUORIN_PERM_FIND_COLUMNS); Rows() shows them as TPermFindRow, one per
/// assignment. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TPermFindResponse {
    QUORIN_LIST_COLUMNS(TPermFindResponse, QUORIN_PERM_FIND_COLUMNS)
};
#undef QUORIN_PERM_FIND_COLUMNS
/// A row of TPermFindResponse::Rows(): a member per column, each reading the record's element.
using TPermFindRow = TPermFindResponse::TRow;

/// One permission of the query client, filled by `permget` (PermGet). A key the reply lacks leaves its field at -1, an
/// empty text or false. A plain value: one thread at a time may use it.
struct TPermGetResponse {
    /// The permission's name, such as `i_client_talk_power`.
    std::string permsid;
    /// The permission's numeric id.
    std::int64_t permid = -1;
    /// The permission's value for the query client.
    std::int64_t permvalue = -1;
};

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the permission commands.
namespace quorin {

// The permissions held by one target, a row per permission. A list asked for with names fills
// permsid, one asked for with ids fills permid; the other is empty.
#define QUORIN_GENERIC_PERM_LIST_COLUMNS(X) \
    X(std::int64_t, permid)                 \
    X(std::string, permsid)                 \
    X(std::int64_t, permvalue)              \
    X(bool, permnegated)                    \
    X(bool, permskip)
struct TGenericPermListResponse {
    QUORIN_LIST_COLUMNS(TGenericPermListResponse, QUORIN_GENERIC_PERM_LIST_COLUMNS)
};
#undef QUORIN_GENERIC_PERM_LIST_COLUMNS
using TGenericPermListRow = TGenericPermListResponse::TRow;

// Every permission of the instance ("permissionlist"), a row per permission. group_id_end holds the
// leading group rows and has its own length: it is no column of the rows.
#define QUORIN_PERMISSION_LIST_COLUMNS(X) \
    X(std::int64_t, permid)               \
    X(std::string, permname)              \
    X(std::string, permdesc)
struct TPermissionListResponse {
    std::vector<std::int64_t> group_id_end;
    QUORIN_LIST_COLUMNS(TPermissionListResponse, QUORIN_PERMISSION_LIST_COLUMNS)
};
#undef QUORIN_PERMISSION_LIST_COLUMNS
using TPermissionListRow = TPermissionListResponse::TRow;

// The ids of the permissions named ("permidgetbyname"), a row per permission.
#define QUORIN_PERM_ID_GET_BY_NAME_COLUMNS(X) \
    X(std::string, permsid)                   \
    X(std::int64_t, permid)
struct TPermIDGetByNameResponse {
    QUORIN_LIST_COLUMNS(TPermIDGetByNameResponse, QUORIN_PERM_ID_GET_BY_NAME_COLUMNS)
};
#undef QUORIN_PERM_ID_GET_BY_NAME_COLUMNS
using TPermIDGetByNameRow = TPermIDGetByNameResponse::TRow;

// The permissions in effect for a client in a channel ("permoverview"), a row per permission: type,
// the two ids of the holder, the permission, its value and its negated and skip flags.
#define QUORIN_PERM_OVERVIEW_COLUMNS(X) \
    X(std::int64_t, t)                  \
    X(std::int64_t, id1)                \
    X(std::int64_t, id2)                \
    X(std::int64_t, p)                  \
    X(std::int64_t, v)                  \
    X(bool, n)                          \
    X(bool, s)
struct TPermOverviewResponse {
    QUORIN_LIST_COLUMNS(TPermOverviewResponse, QUORIN_PERM_OVERVIEW_COLUMNS)
};
#undef QUORIN_PERM_OVERVIEW_COLUMNS
using TPermOverviewRow = TPermOverviewResponse::TRow;

// Where a permission is assigned ("permfind"), a row per assignment: type, the two ids of the
// holder and the permission.
#define QUORIN_PERM_FIND_COLUMNS(X) \
    X(std::int64_t, t)              \
    X(std::int64_t, id1)            \
    X(std::int64_t, id2)            \
    X(std::int64_t, p)
struct TPermFindResponse {
    QUORIN_LIST_COLUMNS(TPermFindResponse, QUORIN_PERM_FIND_COLUMNS)
};
#undef QUORIN_PERM_FIND_COLUMNS
using TPermFindRow = TPermFindResponse::TRow;

// One permission as "permget" reports it.
struct TPermGetResponse {
    std::string permsid;
    std::int64_t permid = -1;
    std::int64_t permvalue = -1;
};

}  // namespace quorin

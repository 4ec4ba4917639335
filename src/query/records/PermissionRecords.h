#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the permission commands.
namespace quorin {

// The permissions held by one target, one element per reply row. A list asked for with names
// fills permsid, one asked for with ids fills permid; the other keeps its content.
struct TGenericPermListResponse {
    std::vector<std::int64_t> permid;
    std::vector<std::string> permsid;
    std::vector<std::int64_t> permvalue;
    std::vector<bool> permnegated;
    std::vector<bool> permskip;
};

// Every permission of the instance. group_id_end holds the leading group rows and has its own
// length; the other arrays share the number of permission rows.
struct TPermissionListResponse {
    std::vector<std::int64_t> group_id_end;
    std::vector<std::int64_t> permid;
    std::vector<std::string> permname;
    std::vector<std::string> permdesc;
};

struct TPermIDGetByNameResponse {
    std::vector<std::string> permsid;
    std::vector<std::int64_t> permid;
};

// The permissions in effect for a client in a channel: type, the two ids of the holder, the
// permission, its value and its negated and skip flags.
struct TPermOverviewResponse {
    std::vector<std::int64_t> t;
    std::vector<std::int64_t> id1;
    std::vector<std::int64_t> id2;
    std::vector<std::int64_t> p;
    std::vector<std::int64_t> v;
    std::vector<bool> n;
    std::vector<bool> s;
};

// Where a permission is assigned: type, the two ids of the holder and the permission.
struct TPermFindResponse {
    std::vector<std::int64_t> t;
    std::vector<std::int64_t> id1;
    std::vector<std::int64_t> id2;
    std::vector<std::int64_t> p;
};

// One permission as "permget" reports it.
struct TPermGetResponse {
    std::string permsid;
    std::int64_t permid = -1;
    std::int64_t permvalue = -1;
};

}  // namespace quorin

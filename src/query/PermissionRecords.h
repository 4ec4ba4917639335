#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the permission commands.
namespace quorin {

struct TGenericPermListResponse;
struct TPermFindResponse;
struct TPermIDGetByNameResponse;
struct TPermOverviewResponse;
struct TPermissionListResponse;
// One permission as "permget" reports it.
struct TPermGetResponse {
    std::string permsid;
    std::int64_t permid = -1;
    std::int64_t permvalue = -1;
};

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the virtual server commands.
namespace quorin {

struct TServerCreateResponse;
struct TServerIDGetByPortResponse;
struct TServerInfoBlockResponse;
struct TServerInfoResponse;
struct TServerInfoStopResponse;
struct TServerInfoWarnKickResponse;
struct TServerListResponse;
struct TServerRequestConnectionInfoResponse;
struct TServerTempPasswordListResponse;

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the server group commands.
namespace quorin {

struct TServerGroupClientListResponse;
struct TServerGroupListResponse;
struct TServerGroupsByClientIDResponse;

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the channel group commands.
namespace quorin {

struct TChannelGroupClientListResponse;
struct TChannelGroupListResponse;

}  // namespace quorin

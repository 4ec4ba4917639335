#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the channel commands.
namespace quorin {

struct TChannelFindResponse;
struct TChannelInfoResponse;
struct TChannelListResponse;

}  // namespace quorin

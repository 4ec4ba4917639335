#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the custom property commands.
namespace quorin {

struct TCustomInfoResponse;
struct TCustomSearchResponse;

}  // namespace quorin

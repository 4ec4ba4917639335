#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the text message and server log commands.
namespace quorin {

struct TLogView301Response;
struct TLogViewResponse;

}  // namespace quorin

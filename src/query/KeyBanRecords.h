#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the privilege key, offline message, complaint and ban commands.
namespace quorin {

struct TBanClientResponse;
struct TBanListResponse;
struct TComplainListResponse;
struct TMessageGetResponse;
struct TMessageListResponse;
struct TPrivelegeKeyListResponse;
struct TPrivilegeKeyAddResponse;

}  // namespace quorin

/*
 * Forward declarations only: with this header alone, a response record can be named and passed by
 * reference, but not created or read field by field.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the client commands.
namespace quorin {

struct TClientDBFindResponse;
struct TClientDBInfoResponse;
struct TClientDBListResponse;
struct TClientFindResponse;
struct TClientGetDBIDFromUIDResponse;
struct TClientGetIDsResponse;
struct TClientGetNameFromDBIDResponse;
struct TClientGetNameFromUIDResponse;
struct TClientInfoResponse;
struct TClientListResponse;
struct TClientSetServerQueryLoginResponse;

}  // namespace quorin

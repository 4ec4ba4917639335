#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the WebQuery API key commands.
namespace quorin {

/// A new API key ("apikeyadd"): the key itself, which the server shows only this once, and what
/// it allows.
struct TApiKeyAddResponse {
    /// The key, for the header x-api-key of WebQuery requests (masked in the traffic log).
    std::string apikey;
    std::int64_t id = -1;
    /// The virtual server the key belongs to (0: the instance).
    std::int64_t sid = -1;
    /// The client database id whose permissions the key's requests have.
    std::int64_t cldbid = -1;
    /// "manage", "write" or "read".
    std::string scope;
    /// Seconds until the key expires as the server writes them ("unlimited" for a key without
    /// end).
    std::string time_left;
    std::int64_t created_at = -1;
    std::int64_t expires_at = -1;
};

// The API keys ("apikeylist"), a row per key; the keys themselves are not listed.
#define QUORIN_API_KEY_LIST_COLUMNS(X) \
    X(std::int64_t, id)                \
    X(std::int64_t, sid)               \
    X(std::int64_t, cldbid)            \
    X(std::string, scope)              \
    X(std::string, time_left)          \
    X(std::int64_t, created_at)        \
    X(std::int64_t, expires_at)
/// The API keys of "apikeylist": one vector per column, Rows() a row per key.
struct TApiKeyListResponse {
    QUORIN_LIST_COLUMNS(TApiKeyListResponse, QUORIN_API_KEY_LIST_COLUMNS)
};
#undef QUORIN_API_KEY_LIST_COLUMNS
using TApiKeyListRow = TApiKeyListResponse::TRow;

}  // namespace quorin

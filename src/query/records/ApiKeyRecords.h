#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// Response records of the WebQuery API key commands (`apikeyadd`, `apikeylist`). A key the
/// reply lacks leaves a number at -1 and a text empty. Plain values: one thread at a time may use
/// one.
namespace quorin {

/// A new API key ("apikeyadd"): the key itself, which the server shows only this once, and what
/// it allows.
struct TApiKeyAddResponse {
    /// The key, for the header x-api-key of WebQuery requests (masked in the traffic log).
    std::string apikey;
    /// The key's number, for `apikeydel id=`.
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
    std::int64_t created_at = -1;  ///< When it was made, in seconds since the Unix epoch.
    std::int64_t expires_at = -1;  ///< When it expires, in seconds since the Unix epoch (0: never).
};

/// The columns of TApiKeyListResponse, a row per key (the keys themselves are not listed):
/// `id`, `sid`, `cldbid`, `scope`, `time_left`, `created_at` and `expires_at` as in
/// TApiKeyAddResponse.
#define QUORIN_API_KEY_LIST_COLUMNS(X) \
    X(std::int64_t, id)                \
    X(std::int64_t, sid)               \
    X(std::int64_t, cldbid)            \
    X(std::string, scope)              \
    X(std::string, time_left)          \
    X(std::int64_t, created_at)        \
    X(std::int64_t, expires_at)
/// The API keys of `apikeylist` (ApiKeyList): one std::vector per column (listed in
/// QUORIN_API_KEY_LIST_COLUMNS), Rows() a TApiKeyListRow per key.
struct TApiKeyListResponse {
    QUORIN_LIST_COLUMNS(TApiKeyListResponse, QUORIN_API_KEY_LIST_COLUMNS)
};
#undef QUORIN_API_KEY_LIST_COLUMNS
/// A row of TApiKeyListResponse::Rows(): a member per column, each reading the record's element.
using TApiKeyListRow = TApiKeyListResponse::TRow;

}  // namespace quorin

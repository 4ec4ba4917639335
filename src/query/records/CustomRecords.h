#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the custom property commands.
namespace quorin {

// The custom properties that match ("customsearch"), a row per property: its client, name and
// value.
#define QUORIN_CUSTOM_SEARCH_COLUMNS(X) \
    X(std::int64_t, cldbid)             \
    X(std::string, ident)               \
    X(std::string, value)
struct TCustomSearchResponse {
    QUORIN_LIST_COLUMNS(TCustomSearchResponse, QUORIN_CUSTOM_SEARCH_COLUMNS)
};
#undef QUORIN_CUSTOM_SEARCH_COLUMNS
using TCustomSearchRow = TCustomSearchResponse::TRow;

// The custom properties of one client ("custominfo"), a row per property. Every row belongs to the
// one client asked for, so `cldbid` is read once from the whole data line.
#define QUORIN_CUSTOM_INFO_COLUMNS(X) \
    X(std::string, ident)             \
    X(std::string, value)
struct TCustomInfoResponse {
    std::int64_t cldbid = -1;
    QUORIN_LIST_COLUMNS(TCustomInfoResponse, QUORIN_CUSTOM_INFO_COLUMNS)
};
#undef QUORIN_CUSTOM_INFO_COLUMNS
using TCustomInfoRow = TCustomInfoResponse::TRow;

}  // namespace quorin

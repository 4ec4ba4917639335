#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the custom property commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// The columns of TCustomSearchResponse: the client's database id (`cldbid`), the property's name (`ident`) and its
/// value.
#define QUORIN_CUSTOM_SEARCH_COLUMNS(X) \
    X(std::int64_t, cldbid)             \
    X(std::string, ident)               \
    X(std::string, value)
/// The custom properties with a name and a value that matches, filled by `customsearch` (CustomSearch). One std::vector
/// per column, named after its query key (the columns and their notes are in QUORIN_CUSTOM_SEARCH_COLUMNS); Rows()
/// shows them as TCustomSearchRow, one per property. A column the reply does not carry stays empty. A plain value: one
/// thread at a time may use it.
struct TCustomSearchResponse {
    QUORIN_LIST_COLUMNS(TCustomSearchResponse, QUORIN_CUSTOM_SEARCH_COLUMNS)
};
#undef QUORIN_CUSTOM_SEARCH_COLUMNS
/// A row of TCustomSearchResponse::Rows(): a member per column, each reading the record's element.
using TCustomSearchRow = TCustomSearchResponse::TRow;

/// The columns of TCustomInfoResponse: the property's name (`ident`) and value.
#define QUORIN_CUSTOM_INFO_COLUMNS(X) \
    X(std::string, ident)             \
    X(std::string, value)
/// The custom properties of one client, filled by `custominfo` (CustomInfo). Every row belongs to the client asked for,
/// so `cldbid` is read once from the whole data line. One std::vector per column, named after its query key (the
/// columns and their notes are in QUORIN_CUSTOM_INFO_COLUMNS); Rows() shows them as TCustomInfoRow, one per property. A
/// column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TCustomInfoResponse {
    /// The client's database id (from the first row).
    std::int64_t cldbid = -1;
    QUORIN_LIST_COLUMNS(TCustomInfoResponse, QUORIN_CUSTOM_INFO_COLUMNS)
};
#undef QUORIN_CUSTOM_INFO_COLUMNS
/// A row of TCustomInfoResponse::Rows(): a member per column, each reading the record's element.
using TCustomInfoRow = TCustomInfoResponse::TRow;

}  // namespace quorin

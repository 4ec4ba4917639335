/*
 * Lets a header declare functions that take or return the response records without pulling in
 * Rows.h and its column macros. Each record is an incomplete type here, so code that creates one,
 * reads a field or calls Rows() must include the header that defines it. A name that differs from
 * its definition still compiles here, but declares a separate type that stays incomplete.
 */
#pragma once

/// @file
/// @brief Declarations of the response records, for headers that name them without reading them; the
/// records themselves are in the other headers of this folder.
namespace quorin {

struct TApiKeyAddResponse;
struct TApiKeyListResponse;
struct TChannelGroupListResponse;
struct TChannelGroupClientListResponse;
struct TChannelListResponse;
struct TChannelFindResponse;
struct TChannelInfoResponse;
struct TClientListResponse;
struct TClientInfoResponse;
struct TClientFindResponse;
struct TClientDBListResponse;
struct TClientDBInfoResponse;
struct TClientDBFindResponse;
struct TClientGetIDsResponse;
struct TClientGetDBIDFromUIDResponse;
struct TClientGetNameFromUIDResponse;
struct TClientGetNameFromDBIDResponse;
struct TClientSetServerQueryLoginResponse;
struct TCustomSearchResponse;
struct TCustomInfoResponse;
struct TFtInitUploadResponse;
struct TFtInitDownloadResponse;
// Row aliases such as TFtListRow cannot be declared this way: they name the nested TRow, which
// needs the complete record.
struct TFtListResponse;
struct TFtGetFileListResponse;
struct TFtGetFileInfoResponse;
// Spelled "Privelege" as in its definition, unlike TPrivilegeKeyAddResponse below; the two
// spellings must not be unified here alone.
struct TPrivelegeKeyListResponse;
struct TPrivilegeKeyAddResponse;
struct TMessageListResponse;
struct TMessageGetResponse;
struct TComplainListResponse;
struct TBanListResponse;
struct TBanClientResponse;
struct TLogViewResponse;
struct TLogView301Response;
// Shared by the server group, channel, client and channel group permission lists, so those have no
// records of their own.
struct TGenericPermListResponse;
struct TPermissionListResponse;
struct TPermIDGetByNameResponse;
struct TPermOverviewResponse;
struct TPermFindResponse;
struct TPermGetResponse;
struct TServerGroupListResponse;
struct TServerGroupClientListResponse;
struct TServerGroupsByClientIDResponse;
struct TServerListResponse;
struct TServerIDGetByPortResponse;
struct TServerCreateResponse;
struct TServerTempPasswordListResponse;
struct TServerRequestConnectionInfoResponse;
struct TServerInfoResponse;
struct TServerInfoWarnKickResponse;
struct TServerInfoStopResponse;
struct TServerInfoBlockResponse;
struct TVersionResponse;
struct THostInfoResponse;
struct TInstanceInfoResponse;
struct TBindingListResponse;
struct TWhoAmIResponse;

}  // namespace quorin

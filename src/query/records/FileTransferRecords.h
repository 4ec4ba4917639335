#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

// Response records of the file transfer commands.
namespace quorin {

struct TFtInitUploadResponse {
    std::int64_t clientftfid = -1;
    std::int64_t serverftfid = -1;
    std::string ftkey;
    std::uint16_t port = 65535;
    std::string ip;
    std::int64_t seekpos = -1;
};

struct TFtInitDownloadResponse {
    std::int64_t clientftfid = -1;
    std::int64_t serverftfid = -1;
    std::string ftkey;
    std::uint16_t port = 65535;
    std::string ip;
    std::int64_t size = -1;
};

// The file transfers running ("ftlist"), a row per transfer.
#define QUORIN_FT_LIST_COLUMNS(X) \
    X(std::int64_t, clid)         \
    X(std::int64_t, cldbid)       \
    X(std::string, path)          \
    X(std::string, name)          \
    X(std::int64_t, size)         \
    X(std::int64_t, sizedone)     \
    X(std::int64_t, clientftfid)  \
    X(std::int64_t, serverftfid)  \
    X(bool, sender)               \
    X(std::uint8_t, status)       \
    X(double, current_speed)      \
    X(double, average_speed)      \
    X(std::int64_t, runtime)
struct TFtListResponse {
    QUORIN_LIST_COLUMNS(TFtListResponse, QUORIN_FT_LIST_COLUMNS)
};
#undef QUORIN_FT_LIST_COLUMNS
using TFtListRow = TFtListResponse::TRow;

// The files of a channel directory ("ftgetfilelist"), a row per file. `cid` and `path` describe the
// listed directory and are read once from the whole data line.
#define QUORIN_FT_GET_FILE_LIST_COLUMNS(X) \
    X(std::string, name)                   \
    X(std::int64_t, size)                  \
    X(std::int64_t, datetime)              \
    X(bool, type)                          \
    X(std::int64_t, incompletesize)
struct TFtGetFileListResponse {
    std::int64_t cid = -1;
    std::string path;
    QUORIN_LIST_COLUMNS(TFtGetFileListResponse, QUORIN_FT_GET_FILE_LIST_COLUMNS)
};
#undef QUORIN_FT_GET_FILE_LIST_COLUMNS
using TFtGetFileListRow = TFtGetFileListResponse::TRow;

// The files asked for ("ftgetfileinfo"), a row per file.
#define QUORIN_FT_GET_FILE_INFO_COLUMNS(X) \
    X(std::int64_t, cid)                   \
    X(std::string, name)                   \
    X(std::int64_t, size)                  \
    X(std::int64_t, datetime)
struct TFtGetFileInfoResponse {
    QUORIN_LIST_COLUMNS(TFtGetFileInfoResponse, QUORIN_FT_GET_FILE_INFO_COLUMNS)
};
#undef QUORIN_FT_GET_FILE_INFO_COLUMNS
using TFtGetFileInfoRow = TFtGetFileInfoResponse::TRow;

}  // namespace quorin

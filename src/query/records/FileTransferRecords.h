#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rows.h"

/// @file
/// @brief Response records of the file transfer commands.
///
/// A key that a reply lacks leaves -1 in a number field (255 in a byte, 65535 in a port, 0 in an unsigned 64-bit
/// number), -1.0 in a real, false in a flag and an empty text or list; each field's note names the exceptions. Records
/// are plain values without locks: one thread at a time may use one.
namespace quorin {

/// How to upload a file, filled by `ftinitupload` (FtInitUpload): connect to `port`, write `ftkey`, then the file's
/// bytes from `seekpos` on. A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one
/// thread at a time may use it.
struct TFtInitUploadResponse {
    /// The transfer id the client chose, as sent with the command.
    std::int64_t clientftfid = -1;
    /// The server's id of the transfer.
    std::int64_t serverftfid = -1;
    /// The key to write first on the file transfer connection (32 characters).
    std::string ftkey;
    /// The file transfer port to connect to; 65535 when not in the reply.
    std::uint16_t port = 65535;
    /// The addresses of the file transfer port, as sent (comma-separated; `0.0.0.0` stands for the query's host); empty
    /// when not in the reply, which means the query's host.
    std::string ip;
    /// The byte position to upload from: 0, or the size already there when resumed.
    std::int64_t seekpos = -1;
};

/// How to download a file, filled by `ftinitdownload` (FtInitDownload): connect to `port`, write `ftkey`, then read
/// `size` bytes. A key the reply lacks leaves its field at -1, an empty text or false. A plain value: one thread at a
/// time may use it.
struct TFtInitDownloadResponse {
    /// The transfer id the client chose, as sent with the command.
    std::int64_t clientftfid = -1;
    /// The server's id of the transfer.
    std::int64_t serverftfid = -1;
    /// The key to write first on the file transfer connection (32 characters).
    std::string ftkey;
    /// The file transfer port to connect to; 65535 when not in the reply.
    std::uint16_t port = 65535;
    /// The addresses of the file transfer port, as sent (comma-separated; `0.0.0.0` stands for the query's host); empty
    /// when not in the reply, which means the query's host.
    std::string ip;
    /// The file's size in bytes; a download from position N brings size - N bytes.
    std::int64_t size = -1;
};

/// The columns of TFtListResponse, one (type, query key) pair per column in member order: the client (`clid`,
/// `cldbid`), the file (`path`, `name`), its `size` and the bytes done (`sizedone`) in bytes, both transfer ids,
/// `sender` (the transfer's direction as the server flags it), the server's `status` number, `current_speed` and
/// `average_speed` in bytes per second, and `runtime` in milliseconds.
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
/// The file transfers running on the selected virtual server, filled by `ftlist` (FtList). One std::vector per column,
/// named after its query key (the columns and their notes are in QUORIN_FT_LIST_COLUMNS); Rows() shows them as
/// TFtListRow, one per transfer. A column the reply does not carry stays empty. A plain value: one thread at a time may
/// use it.
struct TFtListResponse {
    QUORIN_LIST_COLUMNS(TFtListResponse, QUORIN_FT_LIST_COLUMNS)
};
#undef QUORIN_FT_LIST_COLUMNS
/// A row of TFtListResponse::Rows(): a member per column, each reading the record's element.
using TFtListRow = TFtListResponse::TRow;

/// The columns of TFtGetFileListResponse: the file's `name`, `size` in bytes, its time (`datetime`, Unix time in
/// seconds), `type` (false for a directory, true for a file) and the bytes of an unfinished upload (`incompletesize`).
#define QUORIN_FT_GET_FILE_LIST_COLUMNS(X) \
    X(std::string, name)                   \
    X(std::int64_t, size)                  \
    X(std::int64_t, datetime)              \
    X(bool, type)                          \
    X(std::int64_t, incompletesize)
/// The files of a channel directory, filled by `ftgetfilelist` (FtGetFileList). `cid` and `path` describe the listed
/// directory and are read once from the whole data line. One std::vector per column, named after its query key (the
/// columns and their notes are in QUORIN_FT_GET_FILE_LIST_COLUMNS); Rows() shows them as TFtGetFileListRow, one per
/// file. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TFtGetFileListResponse {
    /// The channel whose files are listed.
    std::int64_t cid = -1;
    /// The directory listed, such as `/`.
    std::string path;
    QUORIN_LIST_COLUMNS(TFtGetFileListResponse, QUORIN_FT_GET_FILE_LIST_COLUMNS)
};
#undef QUORIN_FT_GET_FILE_LIST_COLUMNS
/// A row of TFtGetFileListResponse::Rows(): a member per column, each reading the record's element.
using TFtGetFileListRow = TFtGetFileListResponse::TRow;

/// The columns of TFtGetFileInfoResponse: the channel (`cid`), the file's `name`, `size` in bytes and time (`datetime`,
/// Unix time in seconds).
#define QUORIN_FT_GET_FILE_INFO_COLUMNS(X) \
    X(std::int64_t, cid)                   \
    X(std::string, name)                   \
    X(std::int64_t, size)                  \
    X(std::int64_t, datetime)
/// The files asked for, filled by `ftgetfileinfo` (FtGetFileInfo). One std::vector per column, named after its query
/// key (the columns and their notes are in QUORIN_FT_GET_FILE_INFO_COLUMNS); Rows() shows them as TFtGetFileInfoRow,
/// one per file. A column the reply does not carry stays empty. A plain value: one thread at a time may use it.
struct TFtGetFileInfoResponse {
    QUORIN_LIST_COLUMNS(TFtGetFileInfoResponse, QUORIN_FT_GET_FILE_INFO_COLUMNS)
};
#undef QUORIN_FT_GET_FILE_INFO_COLUMNS
/// A row of TFtGetFileInfoResponse::Rows(): a member per column, each reading the record's element.
using TFtGetFileInfoRow = TFtGetFileInfoResponse::TRow;

}  // namespace quorin

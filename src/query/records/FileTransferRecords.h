/*
 * Plain data holders for starting an upload or download and for listing transfers and files.
 * Replies about one transfer are single values that start at -1 or empty, so an untouched field
 * can be told from a size or position of 0. Lists are kept as one array per field, and nothing in
 * the types ties the lengths of those arrays together.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the file transfer commands.
namespace quorin {

struct TFtInitUploadResponse {
    std::int64_t clientftfid = -1;
    std::int64_t serverftfid = -1;
    std::string ftkey;
    // 65535 is the largest value of this type and also a legal port number, so unlike -1 elsewhere
    // it cannot by itself show that no port was read.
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

struct TFtListResponse {
    std::vector<std::int64_t> clid;
    std::vector<std::int64_t> cldbid;
    std::vector<std::string> path;
    std::vector<std::string> name;
    std::vector<std::int64_t> size;
    std::vector<std::int64_t> sizedone;
    std::vector<std::int64_t> clientftfid;
    std::vector<std::int64_t> serverftfid;
    std::vector<bool> sender;
    std::vector<std::uint8_t> status;
    std::vector<double> current_speed;
    std::vector<double> average_speed;
    std::vector<std::int64_t> runtime;
};

// `cid` and `path` describe the listed directory and are read once from the whole data line.
struct TFtGetFileListResponse {
    std::int64_t cid = -1;
    std::string path;
    std::vector<std::string> name;
    std::vector<std::int64_t> size;
    std::vector<std::int64_t> datetime;
    std::vector<bool> type;
    std::vector<std::int64_t> incompletesize;
};

struct TFtGetFileInfoResponse {
    std::vector<std::int64_t> cid;
    std::vector<std::string> name;
    std::vector<std::int64_t> size;
    std::vector<std::int64_t> datetime;
};

}  // namespace quorin

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Response records of the file transfer commands.
namespace quorin {

struct TFtGetFileInfoResponse;
struct TFtGetFileListResponse;
struct TFtInitDownloadResponse;
struct TFtInitUploadResponse;
struct TFtListResponse;

}  // namespace quorin

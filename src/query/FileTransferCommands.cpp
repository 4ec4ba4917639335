#include "QuorinTS3A.h"

// PENDING: placeholder definitions until this command area is built.
namespace quorin {

void TQuorinTS3::FtInitUpload(std::uint16_t /*clientftfid*/, const std::string& /*name*/, std::int64_t /*cid*/, const std::string& /*cpw*/, std::int64_t /*size*/, bool /*overwrite*/, bool /*resume*/, TFtInitUploadResponse& /*response*/) { throw TArgumentError("FtInitUpload: not built yet"); }  // PENDING
void TQuorinTS3::FtInitUpload(std::uint16_t /*clientftfid*/, const std::string& /*name*/, std::int64_t /*cid*/, std::int64_t /*size*/, bool /*overwrite*/, bool /*resume*/, TFtInitUploadResponse& /*response*/) { throw TArgumentError("FtInitUpload: not built yet"); }  // PENDING
void TQuorinTS3::FtInitDownload(std::uint16_t /*clientftfid*/, const std::string& /*name*/, std::int64_t /*cid*/, const std::string& /*cpw*/, std::int64_t /*seekpos*/, TFtInitDownloadResponse& /*response*/) { throw TArgumentError("FtInitDownload: not built yet"); }  // PENDING
void TQuorinTS3::FtInitDownload(std::uint16_t /*clientftfid*/, const std::string& /*name*/, std::int64_t /*cid*/, std::int64_t /*seekpos*/, TFtInitDownloadResponse& /*response*/) { throw TArgumentError("FtInitDownload: not built yet"); }  // PENDING
void TQuorinTS3::FtList(TFtListResponse& /*response*/) { throw TArgumentError("FtList: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileList(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::string& /*path*/, TFtGetFileListResponse& /*response*/) { throw TArgumentError("FtGetFileList: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileList(std::int64_t /*cid*/, const std::string& /*path*/, TFtGetFileListResponse& /*response*/) { throw TArgumentError("FtGetFileList: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& /*cid*/, const std::vector<std::string>& /*cpw*/, const std::vector<std::string>& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& /*cid*/, const std::vector<std::string>& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::vector<std::string>& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(std::int64_t /*cid*/, const std::vector<std::string>& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::string& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtGetFileInfo(std::int64_t /*cid*/, const std::string& /*name*/, TFtGetFileInfoResponse& /*response*/) { throw TArgumentError("FtGetFileInfo: not built yet"); }  // PENDING
void TQuorinTS3::FtStop(std::int64_t /*serverftfid*/, bool /*deleteFlag*/) { throw TArgumentError("FtStop: not built yet"); }  // PENDING
void TQuorinTS3::FtDeleteFile(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::vector<std::string>& /*name*/) { throw TArgumentError("FtDeleteFile: not built yet"); }  // PENDING
void TQuorinTS3::FtDeleteFile(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::string& /*name*/) { throw TArgumentError("FtDeleteFile: not built yet"); }  // PENDING
void TQuorinTS3::FtDeleteFile(std::int64_t /*cid*/, const std::vector<std::string>& /*name*/) { throw TArgumentError("FtDeleteFile: not built yet"); }  // PENDING
void TQuorinTS3::FtDeleteFile(std::int64_t /*cid*/, const std::string& /*name*/) { throw TArgumentError("FtDeleteFile: not built yet"); }  // PENDING
void TQuorinTS3::FtCreateDir(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::string& /*dirname*/) { throw TArgumentError("FtCreateDir: not built yet"); }  // PENDING
void TQuorinTS3::FtRenameFile(std::int64_t /*cid*/, const std::string& /*cpw*/, const std::string& /*oldname*/, const std::string& /*newname*/) { throw TArgumentError("FtRenameFile: not built yet"); }  // PENDING
void TQuorinTS3::FtRenameFile(std::int64_t /*cid*/, const std::string& /*cpw*/, std::int64_t /*tcid*/, const std::string& /*tcpw*/, const std::string& /*oldname*/, const std::string& /*newname*/) { throw TArgumentError("FtRenameFile: not built yet"); }  // PENDING
void TQuorinTS3::FtRenameFile(std::int64_t /*cid*/, const std::string& /*oldname*/, const std::string& /*newname*/) { throw TArgumentError("FtRenameFile: not built yet"); }  // PENDING
void TQuorinTS3::FtRenameFile(std::int64_t /*cid*/, std::int64_t /*tcid*/, const std::string& /*oldname*/, const std::string& /*newname*/) { throw TArgumentError("FtRenameFile: not built yet"); }  // PENDING

}  // namespace quorin

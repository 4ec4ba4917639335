// The log, key, message, complaint, ban, file transfer and custom property commands with their
// records (or ids) returned: each calls the filling form, so that an override of it serves both.
#include "../Client.h"
#include "../records/CustomRecords.h"
#include "../records/FileTransferRecords.h"
#include "../records/KeyBanRecords.h"
#include "../records/MessageLogRecords.h"

namespace quorin {

TLogViewResponse TQuorinTS3::LogView(std::uint16_t limitcount) {
    TLogViewResponse response;
    LogView(limitcount, response);
    return response;
}

TLogViewResponse TQuorinTS3::LogView(std::uint16_t limitcount, char16_t comparator, std::int64_t timestamp) {
    TLogViewResponse response;
    LogView(limitcount, comparator, timestamp, response);
    return response;
}

TLogView301Response TQuorinTS3::LogView(std::uint8_t lines, bool reverse, bool instance, std::int64_t begin_pos) {
    TLogView301Response response;
    LogView(lines, reverse, instance, begin_pos, response);
    return response;
}

TPrivelegeKeyListResponse TQuorinTS3::PrivilegeKeyList() {
    TPrivelegeKeyListResponse response;
    PrivilegeKeyList(response);
    return response;
}

TPrivilegeKeyAddResponse TQuorinTS3::PrivilegeKeyAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                                     const std::string& tokendescription,
                                                     const std::string& tokencustomset) {
    TPrivilegeKeyAddResponse response;
    PrivilegeKeyAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset, response);
    return response;
}

TPrivilegeKeyAddResponse TQuorinTS3::PrivilegeKeyAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                                     const std::string& tokencustomset) {
    TPrivilegeKeyAddResponse response;
    PrivilegeKeyAdd(tokenid1, tokendescription, tokencustomset, response);
    return response;
}

TMessageListResponse TQuorinTS3::MessageList() {
    TMessageListResponse response;
    MessageList(response);
    return response;
}

TMessageGetResponse TQuorinTS3::MessageGet(std::int64_t msgid) {
    TMessageGetResponse response;
    MessageGet(msgid, response);
    return response;
}

TComplainListResponse TQuorinTS3::ComplainList() {
    TComplainListResponse response;
    ComplainList(response);
    return response;
}

TComplainListResponse TQuorinTS3::ComplainList(std::int64_t tcldbid) {
    TComplainListResponse response;
    ComplainList(tcldbid, response);
    return response;
}

TBanClientResponse TQuorinTS3::BanClient(std::int64_t clid, std::int64_t time, const std::string& banreason) {
    TBanClientResponse response;
    BanClient(clid, time, banreason, response);
    return response;
}

TBanListResponse TQuorinTS3::BanList() {
    TBanListResponse response;
    BanList(response);
    return response;
}

std::int64_t TQuorinTS3::BanAdd(const std::string& ip, const std::string& name, const std::string& uid,
                                std::int64_t time, const std::string& banreason) {
    std::int64_t banid = -1;
    BanAdd(ip, name, uid, time, banreason, banid);
    return banid;
}

TPrivelegeKeyListResponse TQuorinTS3::TokenList() {
    TPrivelegeKeyListResponse response;
    TokenList(response);
    return response;
}

TPrivilegeKeyAddResponse TQuorinTS3::TokenAdd(bool tokentype, std::int64_t tokenid1, std::int64_t tokenid2,
                                              const std::string& tokendescription, const std::string& tokencustomset) {
    TPrivilegeKeyAddResponse response;
    TokenAdd(tokentype, tokenid1, tokenid2, tokendescription, tokencustomset, response);
    return response;
}

TPrivilegeKeyAddResponse TQuorinTS3::TokenAdd(std::int64_t tokenid1, const std::string& tokendescription,
                                              const std::string& tokencustomset) {
    TPrivilegeKeyAddResponse response;
    TokenAdd(tokenid1, tokendescription, tokencustomset, response);
    return response;
}

TFtInitUploadResponse TQuorinTS3::FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                               const std::string& cpw, std::int64_t size, bool overwrite, bool resume) {
    TFtInitUploadResponse response;
    FtInitUpload(clientftfid, name, cid, cpw, size, overwrite, resume, response);
    return response;
}

TFtInitUploadResponse TQuorinTS3::FtInitUpload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                               std::int64_t size, bool overwrite, bool resume) {
    TFtInitUploadResponse response;
    FtInitUpload(clientftfid, name, cid, size, overwrite, resume, response);
    return response;
}

TFtInitDownloadResponse TQuorinTS3::FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                                   const std::string& cpw, std::int64_t seekpos) {
    TFtInitDownloadResponse response;
    FtInitDownload(clientftfid, name, cid, cpw, seekpos, response);
    return response;
}

TFtInitDownloadResponse TQuorinTS3::FtInitDownload(std::uint16_t clientftfid, const std::string& name, std::int64_t cid,
                                                   std::int64_t seekpos) {
    TFtInitDownloadResponse response;
    FtInitDownload(clientftfid, name, cid, seekpos, response);
    return response;
}

TFtListResponse TQuorinTS3::FtList() {
    TFtListResponse response;
    FtList(response);
    return response;
}

TFtGetFileListResponse TQuorinTS3::FtGetFileList(std::int64_t cid, const std::string& cpw, const std::string& path) {
    TFtGetFileListResponse response;
    FtGetFileList(cid, cpw, path, response);
    return response;
}

TFtGetFileListResponse TQuorinTS3::FtGetFileList(std::int64_t cid, const std::string& path) {
    TFtGetFileListResponse response;
    FtGetFileList(cid, path, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& cid,
                                                 const std::vector<std::string>& cpw,
                                                 const std::vector<std::string>& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, cpw, name, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(const std::vector<std::int64_t>& cid,
                                                 const std::vector<std::string>& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, name, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& cpw,
                                                 const std::vector<std::string>& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, cpw, name, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::vector<std::string>& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, name, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& cpw, const std::string& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, cpw, name, response);
    return response;
}

TFtGetFileInfoResponse TQuorinTS3::FtGetFileInfo(std::int64_t cid, const std::string& name) {
    TFtGetFileInfoResponse response;
    FtGetFileInfo(cid, name, response);
    return response;
}

TCustomSearchResponse TQuorinTS3::CustomSearch(const std::string& ident, const std::string& pattern) {
    TCustomSearchResponse response;
    CustomSearch(ident, pattern, response);
    return response;
}

TCustomInfoResponse TQuorinTS3::CustomInfo(std::int64_t cldbid) {
    TCustomInfoResponse response;
    CustomInfo(cldbid, response);
    return response;
}

}  // namespace quorin

#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "protocol/Errors.h"

// What UploadFile and DownloadFile of the clients take, return and raise.
namespace quorin {

/// How one file transfer runs.
struct TFileTransferOptions {
    /// The channel's password, if it has one.
    std::string cpw{};
    /// Upload: replace an existing file of the same name.
    bool overwrite = false;
    /// Upload: continue a partial file from where the server's copy ends. Download: continue into
    /// a file target from its current length (into a stream: from its tellp()).
    bool resume = false;
    /// The host of the data connection; empty: the host the server names, else the query
    /// connection's host.
    std::string host{};
    /// The port of the data connection; 0: the port the server names.
    std::uint16_t port = 0;
    /// The longest the data connection may take to connect, and the longest silence on it, in
    /// ms; 0 or less: no limit.
    std::int32_t timeoutMs = 10000;
    /// Called before the first byte and after each chunk with the bytes of the file done so far
    /// (counted from its start, a resumed part included) and its whole size; returning false
    /// cancels the transfer.
    std::function<bool(std::uint64_t done, std::uint64_t total)> onProgress{};
};

/// What a finished transfer moved.
struct TFileTransferResult {
    /// The bytes that moved over the data connection this time.
    std::uint64_t sent = 0;
    /// The file's whole size.
    std::uint64_t size = 0;
    /// The server's id of the transfer.
    std::int64_t serverftfid = -1;
};

/// A file transfer failed: refused by the server, cancelled, or its data connection or local
/// file failed. what() names the file and the reason.
class TFileTransferError : public TQuorinError {
public:
    /// @param name the server's path of the file
    /// @param reason why it failed, in the message language
    /// @param status the server's status of a refusal (the error id when it answered with an
    ///        error line); -1 when the server did not refuse
    /// @param msg the server's text of a refusal
    TFileTransferError(std::string name, const std::string& reason, std::int64_t status = -1, std::string msg = {});
    const char* ClassName() const noexcept override { return "TFileTransferError"; }

    /// The server's path of the file.
    std::string name;
    /// The server's status of a refusal (2050 file exists, 2051 not found, 781 wrong channel
    /// password, ...); -1 when the server did not refuse.
    std::int64_t status = -1;
    /// The server's text of a refusal; empty otherwise.
    std::string msg;
};

}  // namespace quorin

#include "DataConnection.h"

#include <utility>

#include "../FileTransfer.h"
#include "../protocol/Errors.h"
#include "../protocol/Messages.h"

namespace quorin {
namespace {

constexpr std::size_t MaxDroppedBytes = std::size_t{1} << 20;

}  // namespace

TDataConnection::TDataConnection(const std::string& host, std::uint16_t port, std::int32_t timeoutMs, std::string name,
                                 std::string_view key)
    : name_(std::move(name)), timeoutMs_(timeoutMs > 0 ? timeoutMs : -1), stream_(host, port, timeoutMs_) {
    try {
        stream_.Connect();
        stream_.SetWriteTimeout(timeoutMs_);
        stream_.Write(key);
    } catch (const TQuorinError& e) {  // the connect's TConnectError, or a write's TConnectionError
        Fail(e.what());
    }
}

void TDataConnection::Fail(const std::string& reason) const {
    throw TFileTransferError(name_, messages::Fill(messages::TransferBroken, {reason}));
}

void TDataConnection::FailSilent() const {
    const TMessageLanguage language = MessageLanguage();
    throw TFileTransferError(
        name_, messages::Fill(messages::TransferSilent.In(language), {messages::Seconds(timeoutMs_, language)}));
}

void TDataConnection::Send(std::string_view bytes) {
    try {
        stream_.Write(bytes);
    } catch (const TConnectionError& e) {
        Fail(e.what());
    }
}

void TDataConnection::FinishSending() {
    try {
        stream_.FinishWriting();
    } catch (const TConnectionError& e) {
        Fail(e.what());
    }
    // A server sends nothing here; one that keeps sending is not read without end.
    std::size_t dropped = 0;
    for (std::string_view bytes = Receive(); !bytes.empty() && dropped < MaxDroppedBytes; bytes = Receive())
        dropped += bytes.size();
}

std::string_view TDataConnection::Receive() {
    std::string_view bytes;
    try {
        bytes = stream_.Read(timeoutMs_);
    } catch (const TConnectionError&) {
        return {};  // the server's close (or a reset, which ends the data as well)
    }
    if (bytes.empty()) FailSilent();
    return bytes;
}

}  // namespace quorin

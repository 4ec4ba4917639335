#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../transport/TcpStream.h"

namespace quorin {

// The data connection of one file transfer: plain TCP to the transfer port, the key first (as it
// is, with no line end), then the file's bytes one way. Its connect and every silence are bounded
// by one limit. Every failure raises TFileTransferError naming the file.
class TDataConnection {
public:
    // Connects and sends the key. `timeoutMs` bounds the connect, each wait for bytes and each
    // blocked write; 0 or less: no limit.
    TDataConnection(const std::string& host, std::uint16_t port, std::int32_t timeoutMs, std::string name,
                    std::string_view key);

    void Send(std::string_view bytes);
    // Ends the sending direction and waits for the server to close (what it sends is dropped).
    void FinishSending();
    // The next bytes; empty once the server has closed. Raises when it stays silent too long.
    std::string_view Receive();

private:
    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void FailSilent() const;

    std::string name_;
    std::int32_t timeoutMs_;
    TTcpStream stream_;
};

}  // namespace quorin

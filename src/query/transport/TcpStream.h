#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ByteStream.h"

struct addrinfo;

namespace quorin {

// Connects to the first address of the list that takes the connection. The deadline holds for the
// whole list, not for each address. Returns the connected socket (blocking again); raises
// TConnectError naming `where` and the reason the last address tried failed.
// A connect in progress gives up when `cancelled` becomes true.
int ConnectToFirst(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline, const std::string& where,
                   const std::atomic<bool>* cancelled = nullptr);

// TCP transport over POSIX sockets. A host that starts with "[" is an IPv6 address (the brackets
// are removed before resolving); any other host is resolved for IPv4 and IPv6 and every address
// is tried in turn, all within the one connect time-out (a negative one: without limit).
class TTcpStream final : public TByteStream {
public:
    TTcpStream(std::string host, std::uint16_t port, int connectTimeoutMs = 10000);
    ~TTcpStream() override;
    TTcpStream(const TTcpStream&) = delete;
    TTcpStream& operator=(const TTcpStream&) = delete;

    // Can be called again after Close, for a new connection.
    void Connect() override;
    bool Connected() const override;
    std::string_view Read(int timeoutMs) override;
    void Write(std::string_view bytes) override;
    // Also cancels a connect in progress, and any later one until Close.
    void Shutdown() override;
    void Close() override;

private:
    bool FillBuffer(int timeoutMs);
    [[noreturn]] void FailConnection(const std::string& reason);

    std::string host_;
    std::uint16_t port_;
    int connectTimeoutMs_;
    std::atomic<int> socket_{-1};
    std::atomic<bool> connected_{false};
    std::atomic<bool> shutDown_{false};
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes of buffer_
};

}  // namespace quorin

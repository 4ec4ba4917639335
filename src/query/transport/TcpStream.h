#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ByteStream.h"

struct addrinfo;

namespace quorin {

/// A connected socket: a descriptor on POSIX systems, a Winsock SOCKET on Windows.
#ifdef _WIN32
using TNativeSocket = std::uintptr_t;
#else
using TNativeSocket = int;
#endif

/// Connects to the first address of the list that takes the connection. The deadline holds for the
/// whole list, not for each address. A connect in progress gives up when `cancelled` becomes true.
/// @param addresses the resolved addresses, tried in their order.
/// @param deadline when the whole attempt gives up.
/// @param where "host:port" for the message.
/// @param cancelled polled while connecting; null: never cancelled.
/// @return the connected socket (blocking again), owned by the caller.
/// @throws TConnectError naming `where` and the reason the last address tried failed.
TNativeSocket ConnectToFirst(const addrinfo* addresses, std::chrono::steady_clock::time_point deadline,
                             const std::string& where, const std::atomic<bool>* cancelled = nullptr);

/// TCP transport over POSIX sockets (TcpStream.cpp) or Winsock 2 (TcpStreamWindows.cpp). A host that starts with "[" is
/// an IPv6 address (the brackets are removed before resolving); any other host is resolved for IPv4 and IPv6 and every
/// address is tried in turn, all within the one connect time-out (a negative one: without limit). The threads may use
/// it as TByteStream says: Read and Write on two threads at once, Shutdown from any.
class TTcpStream final : public TByteStream {
public:
    /// Keeps where to connect; does not connect yet (Connect does).
    /// @param host a host name, an IPv4 address, or an IPv6 address in brackets ("[::1]").
    /// @param port the TCP port (10011 for a TS3 server's raw query).
    /// @param connectTimeoutMs the limit of each Connect over all addresses, in ms; negative: none.
    TTcpStream(std::string host, std::uint16_t port, int connectTimeoutMs = 10000);
    /// Closes the socket.
    ~TTcpStream() override;
    TTcpStream(const TTcpStream&) = delete;
    TTcpStream& operator=(const TTcpStream&) = delete;

    /// Resolves the host and connects (see the class). Can be called again after Close, for a new
    /// connection.
    /// @throws TConnectError naming host:port and the reason.
    void Connect() override;
    /// @copydoc TByteStream::Connected
    bool Connected() const override;
    /// @copydoc TByteStream::Read
    std::string_view Read(int timeoutMs) override;
    /// @copydoc TByteStream::Write
    void Write(std::string_view bytes) override;
    /// Shuts the socket down both ways, which wakes a blocked Read or Write. Also cancels a
    /// connect in progress, and any later one until Close.
    void Shutdown() override;
    /// @copydoc TByteStream::Close
    void Close() override;
    /// @return the host as the constructor was given it
    std::string PeerHost() const override { return host_; }
    /// Bounds a blocked write: one that cannot go on for `milliseconds` (the peer stopped
    /// reading) raises TConnectionError. Until called, the limit is 30 s.
    /// @param milliseconds the limit; 0 or less: none
    /// @throws TConnectionError when not connected
    void SetWriteTimeout(int milliseconds);
    /// Ends the sending direction (a FIN), so that the peer reads the end while this side can
    /// still read its answer.
    /// @throws TConnectionError when not connected
    void FinishWriting();

private:
    bool FillBuffer(int timeoutMs);
    [[noreturn]] void FailConnection(const std::string& reason);
    // With lifeMutex_ held: closes the socket, if any.
    void DropSocket();

    std::string host_;
    std::uint16_t port_;
    int connectTimeoutMs_;
    // The socket's life: Shutdown, Close and Connect's taking and dropping of socket_ hold it, so
    // that Shutdown never acts on a descriptor that Close has given back to the system (whose
    // number a new socket may have taken). Read and Write go without it: Close and Connect never
    // run beside them.
    std::mutex lifeMutex_;
    std::atomic<TNativeSocket> socket_{static_cast<TNativeSocket>(-1)};
    std::atomic<bool> connected_{false};
    // Set by Shutdown, cleared by Close alone (under lifeMutex_); read by a connect under way.
    std::atomic<bool> shutDown_{false};
    std::vector<char> buffer_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes of buffer_
};

}  // namespace quorin

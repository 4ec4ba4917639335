#pragma once

// Internal to the simulator, not part of its interface: installed because VirtualServer.h includes it.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

// Thin RAII layer over the socket calls both servers use: POSIX sockets, or Winsock 2 on Windows,
// where a SOCKET is kept in an int (Windows handles fit in 32 bits) so that both look alike.
namespace quorin::sim {

#ifdef _WIN32
// poll()'s record with an int descriptor, as on POSIX systems (Winsock's own has a SOCKET).
struct pollfd {
    int fd;
    short events;
    short revents;
};
#endif

// The longest a server loop waits in Poll before it looks at its stop flag and timers again.
inline constexpr int kMaxPollMillis = 100;

// poll() on POSIX systems, WSAPoll on Windows.
int Poll(pollfd* fds, std::size_t count, int timeoutMs);
// Makes a socket non-blocking; errors are ignored.
void MakeNonBlocking(int fd);

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    int Release();
    void Reset(int fd = -1);
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A non-blocking listening TCP socket on address ("127.0.0.1", "::1", "0.0.0.0", "::",
// "localhost"); port 0 lets the OS choose. Throws std::system_error / std::invalid_argument.
UniqueFd ListenTcp(const std::string& address, std::uint16_t port);
std::uint16_t LocalPort(int fd);
// Whether this machine can listen on ::1 (tests on IPv6 skip without it).
bool HasIpv6Loopback();

struct PeerAddress {
    std::string ip;
    std::uint16_t port = 0;
};

// Accepts one pending connection, made non-blocking with TCP_NODELAY; empty fd if none.
// outOfResources (when given) tells whether it failed for want of descriptors or memory
// (EMFILE, ENFILE, ENOBUFS, ENOMEM): the connection then still waits, and the listener stays
// readable, so that a caller should wait a while before it tries again.
UniqueFd AcceptConnection(int listener, PeerAddress* peer = nullptr, bool* outOfResources = nullptr);

// Whether a listening address ("127.0.0.1", "::1", "[::1]", "localhost", ...) is reachable from
// this machine only: 127.0.0.0/8, ::1 or an IPv4-mapped 127.x address.
bool IsLoopbackAddress(const std::string& address);

// Closes with an RST instead of a FIN (SO_LINGER with time 0).
void CloseWithReset(UniqueFd fd);

// Bytes waiting to go out on a non-blocking socket.
class OutputQueue {
public:
    void Append(std::string_view bytes);
    void Append(std::string&& bytes);
    bool Empty() const { return pos_ == buffer_.size(); }
    std::size_t Size() const { return buffer_.size() - pos_; }  // bytes still to write
    // Writes as much as the socket takes now; false when the connection is broken.
    bool Flush(int fd);
    void Clear();

private:
    std::string buffer_;
    std::size_t pos_ = 0;
};

enum class ReadResult { kData, kNothing, kClosed };
// Reads what is there (up to 64 KiB) and appends it to into.
ReadResult ReadSome(int fd, std::string& into);

// A self-pipe that wakes a poll() loop from another thread.
class WakePipe {
public:
    WakePipe();
    void Wake();
    void Drain();
    int ReadFd() const { return read_.Get(); }

private:
    UniqueFd read_;
    UniqueFd write_;
};

// Connections the server has closed for writing (FIN sent): their incoming bytes are read and
// dropped until the peer closes or a grace period ends, so that a close with unread input never
// turns into an RST that could destroy the last reply in flight.
class ClosingSockets {
public:
    explicit ClosingSockets(std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) : grace_(grace) {}
    void Add(UniqueFd fd);
    void AppendPollFds(std::vector<pollfd>& fds) const;
    // Handles the poll results for the fds appended by AppendPollFds (same order).
    void Service(const pollfd* fds, std::size_t count);
    bool Empty() const { return sockets_.empty(); }

private:
    struct Entry {
        UniqueFd fd;
        std::chrono::steady_clock::time_point deadline;
    };
    std::chrono::milliseconds grace_;
    std::vector<Entry> sockets_;
};

}  // namespace quorin::sim

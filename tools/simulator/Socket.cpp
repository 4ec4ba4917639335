/*
 * Gives POSIX sockets and Winsock one set of helpers and builds the simulator's socket handling on
 * them. A server listens with ListenTcp, takes clients with AcceptConnection, reads with ReadSome
 * and writes through an OutputQueue, with Poll telling it when; a finished socket goes to
 * CloseWithReset or to ClosingSockets, which lets the peer finish first. Failures while setting up
 * throw with the system's error code, while failures on a running connection come back as return
 * values, so that a lost client does not end the loop.
 */
#include "Socket.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace quorin::sim {
namespace {

#ifdef _WIN32
using socklen_t = int;
using ssize_t = int;
constexpr int SendFlags = 0;
constexpr int ReceiveFlags = 0;
constexpr int SocketFlags = 0;
constexpr int ShutWrite = SD_SEND;

// Winsock is started once for the process, before the first socket.
SOCKET Socket(int family, int type, int protocol) {
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    // The static keeps the result, so after a failed start later calls throw as well.
    if (started != 0) throw std::system_error(started, std::system_category(), "WSAStartup");
    return ::socket(family, type, protocol);
}
int LastError() { return WSAGetLastError(); }
bool WouldBlock(int error) { return error == WSAEWOULDBLOCK; }
bool OutOfResources(int error) { return error == WSAEMFILE || error == WSAENOBUFS; }
bool Interrupted(int error) { return error == WSAEINTR; }
void CloseSocket(int fd) { ::closesocket(static_cast<SOCKET>(fd)); }
// Maps the invalid handle to -1, the value UniqueFd treats as empty.
int ToFd(SOCKET socket) { return socket == INVALID_SOCKET ? -1 : static_cast<int>(socket); }
[[noreturn]] void ThrowErrno(const char* what) {
    throw std::system_error(WSAGetLastError(), std::system_category(), what);
}
void SetNonBlocking(int fd) {
    u_long on = 1;
    if (::ioctlsocket(static_cast<SOCKET>(fd), FIONBIO, &on) != 0) ThrowErrno("ioctlsocket");
}
void SetOption(int fd, int level, int name, int value) {
    ::setsockopt(static_cast<SOCKET>(fd), level, name, reinterpret_cast<const char*>(&value), sizeof value);
}
#else
// Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
// ends the process by default; with it, send fails and Flush returns false.
constexpr int SendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;
constexpr int ReceiveFlags = MSG_DONTWAIT;
constexpr int SocketFlags = SOCK_CLOEXEC;
constexpr int ShutWrite = SHUT_WR;

int Socket(int family, int type, int protocol) { return ::socket(family, type, protocol); }
int LastError() { return errno; }
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool OutOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }
bool Interrupted(int error) { return error == EINTR; }
void CloseSocket(int fd) { ::close(fd); }
int ToFd(int fd) { return fd; }
// Call it right after the failed call, before anything else can change errno. The code is read
// before unwinding closes a descriptor.
[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void SetNonBlocking(int fd) {
    // The current flags are read first so that setting O_NONBLOCK keeps the others.
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) ThrowErrno("fcntl");
}

void SetOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }
#endif

}  // namespace

int Poll(pollfd* fds, std::size_t count, int timeoutMs) {
#ifdef _WIN32
    std::vector<WSAPOLLFD> native(count);
    for (std::size_t i = 0; i < count; ++i) native[i] = {static_cast<SOCKET>(fds[i].fd), fds[i].events, 0};
    const int ready = ::WSAPoll(native.data(), static_cast<ULONG>(count), timeoutMs);
    // Cleared on error or timeout, so that a caller that carries on sees no events.
    for (std::size_t i = 0; i < count; ++i) fds[i].revents = ready > 0 ? native[i].revents : 0;
    return ready;
#else
    return ::poll(fds, count, timeoutMs);
#endif
}

void MakeNonBlocking(int fd) {
    try {
        SetNonBlocking(fd);
    } catch (const std::system_error&) {
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Closes the descriptor held so far and empties other, so that a descriptor has one owner.
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

// The new fd must not be the one already held, which would be closed and then kept. Descriptor 0
// counts as valid; negative values mean empty.
void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) CloseSocket(fd_);
    fd_ = fd;
}

UniqueFd ListenTcp(const std::string& address, std::uint16_t port) {
    // inet_pton takes numeric addresses, so the one accepted name is replaced first.
    std::string host = address == "localhost" ? "127.0.0.1" : address;
    // Turns "[::1]" into "::1". A bare "[]" is left as it is and fails to parse below.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        throw std::invalid_argument("not a numeric IPv4 or IPv6 address: " + address);
    }
    UniqueFd fd(ToFd(Socket(storage.ss_family, SOCK_STREAM | SocketFlags, 0)));
    if (!fd) ThrowErrno("socket");
#ifndef _WIN32
    // (On Windows it would let another socket take the port; a closed port is free there at once.)
    SetOption(fd.Get(), SOL_SOCKET, SO_REUSEADDR, 1);
#endif
    // Keeps "::" to IPv6 clients, so that an IPv4 socket can listen on the same port.
    if (storage.ss_family == AF_INET6) SetOption(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, 1);
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&storage), length) < 0) ThrowErrno("bind");
    if (::listen(fd.Get(), 64) < 0) ThrowErrno("listen");
    // A client may give up between the poll and the accept; a blocking listener would then hang
    // the loop.
    SetNonBlocking(fd.Get());
    return fd;
}

bool IsLoopbackAddress(const std::string& address) {
    std::string host = address;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&v6);
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // The wildcard "::" passes this test but has 0 in its last byte, and it fails the mapped
    // prefix below, so it does not count as loopback.
    bool zeros = std::all_of(bytes, bytes + 15, [](unsigned char b) { return b == 0; });
    if (zeros && bytes[15] == 1) return true;                             // ::1
    return std::equal(kMapped, kMapped + 12, bytes) && bytes[12] == 127;  // ::ffff:127.x.x.x
}

bool HasIpv6Loopback() {
    try {
        // Tries it for real; the returned socket is a temporary and closes at once.
        ListenTcp("::1", 0);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::uint16_t LocalPort(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    // Asks the system, because a socket bound to port 0 learns its port at bind.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) < 0) ThrowErrno("getsockname");
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

UniqueFd AcceptConnection(int listener, PeerAddress* peer, bool* outOfResources) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (outOfResources != nullptr) *outOfResources = false;
#ifdef _WIN32
    UniqueFd fd(ToFd(::accept(static_cast<SOCKET>(listener), reinterpret_cast<sockaddr*>(&storage), &length)));
#else
    // accept4 sets both flags in the same step, so a program started by another thread cannot
    // inherit the descriptor in between.
    UniqueFd fd(::accept4(listener, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
#endif
    if (!fd) {
        // The error is read at once, before another call can replace it.
        if (outOfResources != nullptr) *outOfResources = OutOfResources(LastError());
        return fd;
    }
#ifdef _WIN32
    SetNonBlocking(fd.Get());
#endif
    // Turns off Nagle's algorithm, so that small writes go out without waiting for the peer to
    // acknowledge earlier ones.
    SetOption(fd.Get(), IPPROTO_TCP, TCP_NODELAY, 1);
    if (peer != nullptr) {
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            peer->port = ntohs(v6->sin6_port);
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            peer->port = ntohs(v4->sin_port);
        }
        peer->ip = text;
    }
    return fd;
}

void CloseWithReset(UniqueFd fd) {
    if (!fd) return;
    // Lingering on with a time of 0: close discards unsent bytes and resets the connection. Flush
    // first if they matter, as RunSteps does.
    linger option{1, 0};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), sizeof option);
    fd.Reset();
}

void OutputQueue::Append(std::string_view bytes) {
    if (Empty()) Clear();
    buffer_.append(bytes);
}

void OutputQueue::Append(std::string&& bytes) {
    // With nothing waiting, the buffer is taken over instead of copied, and pos_ returns to 0
    // because none of it is sent. Otherwise the bytes must go behind those still waiting.
    if (Empty()) {
        buffer_ = std::move(bytes);
        pos_ = 0;
        return;
    }
    buffer_.append(bytes);
}

// True does not mean everything is out: a full socket also ends the loop with true, so callers
// check Empty() and wait for POLLOUT.
bool OutputQueue::Flush(int fd) {
    while (!Empty()) {
        // Caps one send at 1 GiB, which fits the int length Winsock takes.
        const std::size_t size = std::min<std::size_t>(buffer_.size() - pos_, 1u << 30);
        ssize_t sent = ::send(fd, buffer_.data() + pos_, static_cast<socklen_t>(size), SendFlags);
        if (sent > 0) {
            pos_ += static_cast<std::size_t>(sent);
            continue;
        }
        const int error = sent < 0 ? LastError() : 0;
        if (sent < 0 && Interrupted(error)) continue;
        if (sent < 0 && WouldBlock(error)) break;
        return false;
    }
    if (Empty()) {
        Clear();
    } else if (pos_ > (1u << 20) && pos_ > buffer_.size() / 2) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    return true;
}

void OutputQueue::Clear() {
    buffer_.clear();
    pos_ = 0;
}

// Returns after one successful recv, so a busy peer cannot hold the caller; poll reports the rest
// again. Errors other than an interruption or an empty socket, such as a reset, count as closed.
// On Windows the socket itself must be non-blocking, since ReceiveFlags is 0 there.
ReadResult ReadSome(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        ssize_t got = ::recv(fd, chunk, sizeof chunk, ReceiveFlags);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            return ReadResult::kData;
        }
        if (got == 0) return ReadResult::kClosed;
        const int error = LastError();
        if (Interrupted(error)) continue;
        if (WouldBlock(error)) return ReadResult::kNothing;
        return ReadResult::kClosed;
    }
}

#ifdef _WIN32
// Windows has no pipe that WSAPoll can wait for: a connected pair of loopback sockets instead.
WakePipe::WakePipe() {
    UniqueFd listener = ListenTcp("127.0.0.1", 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(LocalPort(listener.Get()));
    write_.Reset(ToFd(Socket(AF_INET, SOCK_STREAM, 0)));
    if (!write_) ThrowErrno("socket");
    if (::connect(static_cast<SOCKET>(write_.Get()), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ThrowErrno("connect");
    // The connect has completed, so the connection waits in the listener's queue.
    pollfd p{listener.Get(), POLLIN, 0};
    if (Poll(&p, 1, 5000) != 1) ThrowErrno("WSAPoll");
    read_ = AcceptConnection(listener.Get());
    if (!read_) ThrowErrno("accept");
    // Done after connect, which would otherwise return before the connection is made.
    SetNonBlocking(write_.Get());
    SetOption(write_.Get(), IPPROTO_TCP, TCP_NODELAY, 1);
}

void WakePipe::Wake() {
    char byte = 1;
    // A full socket buffer already means a wake-up is pending.
    ::send(static_cast<SOCKET>(write_.Get()), &byte, 1, 0);
}

// Reads until nothing is left, so several wake-ups end in one pass. This relies on read_ being
// non-blocking, as AcceptConnection leaves it.
void WakePipe::Drain() {
    char bytes[256];
    while (::recv(static_cast<SOCKET>(read_.Get()), bytes, sizeof bytes, 0) > 0) {
    }
}
#else
WakePipe::WakePipe() {
    int fds[2];
    // Both ends are non-blocking: Wake must not stall on a full pipe, and Drain needs the read
    // that finds it empty to return.
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) < 0) ThrowErrno("pipe2");
    read_.Reset(fds[0]);
    write_.Reset(fds[1]);
}

void WakePipe::Wake() {
    char byte = 1;
    // A full pipe already means a wake-up is pending.
    [[maybe_unused]] ssize_t ignored = ::write(write_.Get(), &byte, 1);
}

void WakePipe::Drain() {
    char bytes[256];
    while (::read(read_.Get(), bytes, sizeof bytes) > 0) {
    }
}
#endif

void ClosingSockets::Add(UniqueFd fd) {
    if (!fd) return;
    ::shutdown(fd.Get(), ShutWrite);
    // The deadline is fixed here, so a peer that keeps sending does not extend it.
    sockets_.push_back({std::move(fd), std::chrono::steady_clock::now() + grace_});
}

void ClosingSockets::AppendPollFds(std::vector<pollfd>& fds) const {
    for (const Entry& entry : sockets_) fds.push_back({entry.fd.Get(), POLLIN, 0});
}

// Closes sockets whose peer has closed or whose deadline has passed, even without an event. It
// relies on sockets_ still having the order that AppendPollFds used.
void ClosingSockets::Service(const pollfd* fds, std::size_t count) {
    auto now = std::chrono::steady_clock::now();
    std::vector<bool> done(sockets_.size(), false);
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        bool finished = now >= sockets_[i].deadline;
        // A socket added after the poll has no record yet; the bound leaves it for the next turn.
        if (i < count && fds[i].revents != 0) {
            std::string dropped;
            // A bounded number of reads: a peer that keeps sending must not hold up the loop.
            for (int reads = 0; reads < 16 && !finished; ++reads) {
                ReadResult result = ReadSome(sockets_[i].fd.Get(), dropped);
                dropped.clear();
                if (result == ReadResult::kClosed) finished = true;
                if (result == ReadResult::kNothing) break;
            }
        }
        done[i] = finished;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        // Moves the kept entries forward. With the middle one of three done, the third moves into
        // its place, which closes the finished socket, and resize drops the emptied tail. Finished
        // sockets at the end are closed by resize itself.
        if (!done[i]) sockets_[kept++] = std::move(sockets_[i]);
    }
    sockets_.resize(kept);
}

}  // namespace quorin::sim

#include "Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace quorin::sim {
namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void SetNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) ThrowErrno("fcntl");
}

void SetOption(int fd, int level, int name, int value) { ::setsockopt(fd, level, name, &value, sizeof value); }

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

UniqueFd ListenTcp(const std::string& address, std::uint16_t port) {
    std::string host = address == "localhost" ? "127.0.0.1" : address;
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
    UniqueFd fd(::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) ThrowErrno("socket");
    SetOption(fd.Get(), SOL_SOCKET, SO_REUSEADDR, 1);
    if (storage.ss_family == AF_INET6) SetOption(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, 1);
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&storage), length) < 0) ThrowErrno("bind");
    if (::listen(fd.Get(), 64) < 0) ThrowErrno("listen");
    SetNonBlocking(fd.Get());
    return fd;
}

bool HasIpv6Loopback() {
    try {
        ListenTcp("::1", 0);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::uint16_t LocalPort(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) < 0) ThrowErrno("getsockname");
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

UniqueFd AcceptConnection(int listener, PeerAddress* peer) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    UniqueFd fd(::accept4(listener, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd) return fd;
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
    linger option{1, 0};
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    fd.Reset();
}

void OutputQueue::Append(std::string_view bytes) {
    if (Empty()) Clear();
    buffer_.append(bytes);
}

void OutputQueue::Append(std::string&& bytes) {
    if (Empty()) {
        buffer_ = std::move(bytes);
        pos_ = 0;
        return;
    }
    buffer_.append(bytes);
}

bool OutputQueue::Flush(int fd) {
    while (!Empty()) {
        ssize_t sent = ::send(fd, buffer_.data() + pos_, buffer_.size() - pos_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            pos_ += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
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

ReadResult ReadSome(int fd, std::string& into) {
    char chunk[65536];
    for (;;) {
        ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            return ReadResult::kData;
        }
        if (got == 0) return ReadResult::kClosed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadResult::kNothing;
        return ReadResult::kClosed;
    }
}

WakePipe::WakePipe() {
    int fds[2];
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

void ClosingSockets::Add(UniqueFd fd) {
    if (!fd) return;
    ::shutdown(fd.Get(), SHUT_WR);
    sockets_.push_back({std::move(fd), std::chrono::steady_clock::now() + grace_});
}

void ClosingSockets::AppendPollFds(std::vector<pollfd>& fds) const {
    for (const Entry& entry : sockets_) fds.push_back({entry.fd.Get(), POLLIN, 0});
}

void ClosingSockets::Service(const pollfd* fds, std::size_t count) {
    auto now = std::chrono::steady_clock::now();
    std::vector<bool> done(sockets_.size(), false);
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        bool finished = now >= sockets_[i].deadline;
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
        if (!done[i]) sockets_[kept++] = std::move(sockets_[i]);
    }
    sockets_.resize(kept);
}

}  // namespace quorin::sim

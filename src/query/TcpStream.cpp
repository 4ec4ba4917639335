/*
 * Carries bytes over one TCP connection with time limits on connecting and reading. Connect
 * resolves the host and takes the first address that answers; Read and ReadByte share buffer_,
 * where begin_ to end_ is the part not yet handed out, and refill it through FillBuffer when it is
 * empty. Timeouts come back as return values, while broken connections throw through
 * FailConnection. Close the stream before connecting again, because Connect overwrites socket_
 * without closing the old descriptor.
 */
#include "TcpStream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "Errors.h"

namespace quorin {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

std::string SystemReason(int error) { return std::strerror(error); }

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Connects one socket to one address within the time limit; returns the socket or -1 with
// *error set.
int ConnectOne(const addrinfo& address, int timeoutMs, int* error) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // The socket is non-blocking just for the connect, so that poll can limit the wait; the saved
    // flags bring back blocking mode afterwards.
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result = connect(fd, address.ai_addr, address.ai_addrlen);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        result = poll(&p, 1, timeoutMs);
        if (result == 0) {
            *error = ETIMEDOUT;
            close(fd);
            return -1;
        }
        // Writability says that the attempt has ended, not that it succeeded. SO_ERROR holds the
        // outcome, 0 meaning connected.
        socklen_t len = sizeof(*error);
        getsockopt(fd, SOL_SOCKET, SO_ERROR, error, &len);
        result = *error == 0 ? 0 : -1;
    } else if (result != 0) {
        *error = errno;
    }
    if (result != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, flags);
    const int one = 1;
    // Small commands go out at once instead of waiting for earlier data to be acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // A server that stops reading must not block a write for ever.
    const timeval sendLimit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof(sendLimit));
    return fd;
}

}  // namespace

TTcpStream::TTcpStream(std::string host, std::uint16_t port, int connectTimeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs), buffer_(ChunkSize) {}

TTcpStream::~TTcpStream() { Close(); }

void TTcpStream::Connect() {
    // Brackets mark an IPv6 literal: "[::1]" is looked up as "::1" with AF_INET6, since
    // getaddrinfo does not take the brackets.
    const bool bracketed = !host_.empty() && host_[0] == '[';
    std::string name = host_;
    if (bracketed) {
        name = name.substr(1);
        if (!name.empty() && name.back() == ']') name.pop_back();
    }
    addrinfo hints{};
    hints.ai_family = bracketed ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port_);
    const std::string where = host_ + ":" + service;
    if (const int rc = getaddrinfo(name.c_str(), service.c_str(), &hints, &found); rc != 0) {
        throw TConnectError("Verbindung zu " + where + " nicht möglich: " + gai_strerror(rc));
    }
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(found);
    int error = 0;
    // The time limit holds for each address, so two silent addresses at 5000 ms can take 10
    // seconds. If all fail, the error of the last one is reported.
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ConnectOne(*a, connectTimeoutMs_, &error);
        if (fd >= 0) {
            socket_ = fd;
            connected_ = true;
            begin_ = end_ = 0;
            return;
        }
    }
    throw TConnectError("Verbindung zu " + where + " nicht möglich: " + SystemReason(error));
}

bool TTcpStream::Connected() const { return connected_; }

// Marks the connection as broken but leaves the descriptor open; Close releases it.
void TTcpStream::FailConnection(const std::string& reason) {
    connected_ = false;
    throw TConnectionError("Verbindung zu " + host_ + ":" + std::to_string(port_) + " unterbrochen: " + reason);
}

// Overwrites buffer_ from its start, so it may run only when begin_ equals end_. Returns false on
// a timeout; a negative timeout waits without limit.
bool TTcpStream::FillBuffer(int timeoutMs) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection("nicht verbunden");
    pollfd p{fd, POLLIN, 0};
    int ready;
    // A signal restarts the wait with the full timeout, so the total can exceed timeoutMs.
    do {
        ready = poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) FailConnection(SystemReason(errno));
    if (ready == 0) return false;
    ssize_t got;
    do {
        got = recv(fd, buffer_.data(), buffer_.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got == 0) FailConnection("vom Server geschlossen");
    if (got < 0) FailConnection(SystemReason(errno));
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

// The view points into buffer_ and holds only until the next refill; copy the bytes to keep them
// longer. An empty view means a timeout.
std::string_view TTcpStream::Read(int timeoutMs) {
    if (begin_ == end_ && !FillBuffer(timeoutMs)) return {};
    const std::string_view bytes(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return bytes;
}

int TTcpStream::ReadByte(int timeoutMs) {
    if (begin_ == end_ && !FillBuffer(timeoutMs)) return -1;
    // The cast keeps byte 0xFF at 255, apart from the -1 that means a timeout.
    return static_cast<unsigned char>(buffer_[begin_++]);
}

void TTcpStream::Write(std::string_view bytes) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection("nicht verbunden");
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that could end the process.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            FailConnection(SystemReason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void TTcpStream::Shutdown() {
    const int fd = socket_;
    // Wakes a thread blocked in poll or recv on this socket, yet keeps the descriptor open so that
    // its number cannot be reused under that thread.
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void TTcpStream::Close() {
    connected_ = false;
    // The exchange gives the descriptor to one caller, so overlapping or repeated calls close it
    // once.
    const int fd = socket_.exchange(-1);
    if (fd >= 0) close(fd);
}

}  // namespace quorin

/*
 * Connects, reads and writes one TCP connection through POSIX sockets. Connect resolves the host
 * and passes the address list to ConnectToFirst, which tries each entry with ConnectOne until one
 * yields a socket. Read returns views into buffer_, refilled by FillBuffer with poll and recv,
 * while Write loops over send. The atomics socket_, connected_ and shutDown_ let Shutdown come
 * from another thread: it ends the traffic but leaves the descriptor for Close to release. Close
 * must not overlap a Read or Write, since both work on a copy of the descriptor number, which the
 * system may reuse.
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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"

namespace quorin {
namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

std::string SystemReason(int error) { return std::strerror(error); }

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

using Clock = std::chrono::steady_clock;

// What is left until the deadline for poll: rounded up, so that poll never wakes before it;
// -1 (no limit) for the deadline that never comes.
int MillisecondsLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return -1;
    // With 0.2 ms left this gives 1. A deadline 5 ms past gives -5, which the clamp turns into 0,
    // because poll takes a negative time as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// How long one wait of a connect may take before it looks whether it was cancelled.
constexpr auto CancelCheckInterval = std::chrono::milliseconds(50);

// Connects one socket to one address before the deadline; returns the socket or -1 with *error
// set.
int ConnectOne(const addrinfo& address, Clock::time_point deadline, const std::atomic<bool>* cancelled, int* error) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // The reason comes in by value, so errno is read before close can change it.
    const auto fail = [&](int reason) {
        *error = reason;
        close(fd);
        return -1;
    };
    const int flags = fcntl(fd, F_GETFL, 0);
    // Without O_NONBLOCK connect itself would wait, out of reach of both the deadline and
    // `cancelled`.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(errno);
    if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        // An interrupted connect goes on in the background like one in progress.
        if (errno != EINPROGRESS && errno != EINTR) return fail(errno);
        pollfd p{fd, POLLOUT, 0};
        int ready = 0;
        // Waits in slices of at most 50 ms. With 120 ms left they are about 50, 50 and 20 ms, then
        // the deadline check leaves ready at 0, reported as ETIMEDOUT.
        do {
            if (cancelled && *cancelled) return fail(ECANCELED);
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                ready = 0;
                break;
            }
            ready = poll(&p, 1, MillisecondsLeft(std::min(deadline, now + CancelCheckInterval)));
        } while (ready == 0 || (ready < 0 && errno == EINTR));
        if (ready < 0) return fail(errno);
        if (ready == 0) return fail(ETIMEDOUT);
        // A writable socket only means the attempt has ended; SO_ERROR tells whether it succeeded
        // or, say, was refused.
        int result = 0;
        socklen_t length = sizeof(result);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return fail(errno);
        if (result != 0) return fail(result);
    }
    // FillBuffer and Write count on a blocking socket: neither handles EAGAIN as a reason to try
    // again.
    if (fcntl(fd, F_SETFL, flags) != 0) return fail(errno);
    const int one = 1;
    // Sends small writes at once instead of holding them back until earlier data is acknowledged.
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) return fail(errno);
    // A server that stops reading must not block a write for ever.
    const timeval sendLimit{30, 0};
    // The limit holds for each send call, not for a whole Write. A send that moves nothing in 30
    // seconds fails, and Write then reports the connection as broken.
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof(sendLimit)) != 0) return fail(errno);
    return fd;
}

[[noreturn]] void FailConnect(const std::string& where, const std::string& reason) {
    throw TConnectError(messages::Fill(messages::ConnectFailed, {where, reason}));
}

}  // namespace

int ConnectToFirst(const addrinfo* addresses, Clock::time_point deadline, const std::string& where,
                   const std::atomic<bool>* cancelled) {
    // Reported when the list is empty and the loop never runs.
    int error = EADDRNOTAVAIL;
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        const int fd = ConnectOne(*a, deadline, cancelled, &error);
        if (fd >= 0) return fd;
        // Cancelling ends the whole walk; otherwise the next address would be tried.
        if (error == ECANCELED) FailConnect(where, messages::ConnectCancelled);
        if (Clock::now() >= deadline) break;
    }
    FailConnect(where, SystemReason(error));
}

TTcpStream::TTcpStream(std::string host, std::uint16_t port, int connectTimeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs), buffer_(ChunkSize) {}

TTcpStream::~TTcpStream() { Close(); }

void TTcpStream::Connect() {
    if (socket_ >= 0) Close();
    if (shutDown_) FailConnect(host_ + ":" + std::to_string(port_), messages::ConnectCancelled);
    // Taken before the lookup, so the time that needs comes off what is left for connecting.
    const Clock::time_point deadline =
        connectTimeoutMs_ < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
    // "[::1]" is looked up as "::1" among IPv6 addresses only, while the messages keep the
    // brackets.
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
    if (const int rc = getaddrinfo(name.c_str(), service.c_str(), &hints, &found); rc != 0)
        FailConnect(where, rc == EAI_SYSTEM ? SystemReason(errno) : gai_strerror(rc));
    std::unique_ptr<addrinfo, AddressListDeleter> addresses(found);
    // socket_ is set only after success, so until then a Shutdown reaches the attempt through
    // shutDown_ alone.
    socket_ = ConnectToFirst(found, deadline, where, &shutDown_);
    connected_ = true;
    begin_ = end_ = 0;
}

bool TTcpStream::Connected() const { return connected_; }

// Clears connected_ first, so later reads and writes fail at once; the descriptor stays open until
// Close.
void TTcpStream::FailConnection(const std::string& reason) {
    connected_ = false;
    throw TConnectionError(messages::Fill(messages::ConnectionBroken, {host_ + ":" + std::to_string(port_), reason}));
}

// Returns false only when the time ran out; a closed or failed connection raises instead.
bool TTcpStream::FillBuffer(int timeoutMs) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection(messages::StreamNotConnected);
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) FailConnection(SystemReason(errno));
    if (ready == 0) return false;
    ssize_t got;
    do {
        // Overwrites buffer_ from its start, which ends the life of the view the last Read
        // returned.
        got = recv(fd, buffer_.data(), buffer_.size(), 0);
    } while (got < 0 && errno == EINTR);
    // Also reached after a local Shutdown, which wakes the poll and makes recv return 0.
    if (got == 0) FailConnection(messages::ClosedByServer);
    if (got < 0) FailConnection(SystemReason(errno));
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

// An empty view means a time-out. Other views hold until the next Read that refills the buffer.
std::string_view TTcpStream::Read(int timeoutMs) {
    if (begin_ == end_ && !FillBuffer(timeoutMs)) return {};
    const std::string_view bytes(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return bytes;
}

void TTcpStream::Write(std::string_view bytes) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection(messages::StreamNotConnected);
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            FailConnection(SystemReason(errno));
        }
        // send may take only a part: of 100000 bytes with 60000 taken, the last 40000 go into the
        // next round.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void TTcpStream::Shutdown() {
    shutDown_ = true;
    const int fd = socket_;
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void TTcpStream::Close() {
    connected_ = false;
    // The exchange takes the descriptor out in one step, so a repeated Close, such as the
    // destructor's, finds -1 and closes nothing twice.
    const int fd = socket_.exchange(-1);
    if (fd >= 0) close(fd);
    shutDown_ = false;
}

}  // namespace quorin

// TTcpStream over POSIX sockets; TcpStreamWindows.cpp is the Winsock one behind the same class.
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

#include "../protocol/Messages.h"
#include "TcpSockets.h"

namespace quorin {
namespace tcp {
namespace {

// What is left until the deadline for poll: rounded up, so that poll never wakes before it;
// -1 (no limit) for the deadline that never comes.
int MillisecondsLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, so poll only looks and returns; a wait too long for an int
    // is cut to INT_MAX. With 12.3 ms left the result is 13.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// How long one wait of a connect may take before it looks whether it was cancelled.
constexpr auto CancelCheckInterval = std::chrono::milliseconds(50);

}  // namespace

const int NoAddressError = EADDRNOTAVAIL;
const int CancelledError = ECANCELED;

std::string SystemReason(int error) { return std::strerror(error); }

// POSIX sockets need no start; the shared code calls this on every system.
void StartSockets(const std::string&) {}

void AddressListDeleter::operator()(addrinfo* list) const { freeaddrinfo(list); }

TAddressList Resolve(const std::string& name, const std::string& service, bool ipv6Only, const std::string& where) {
    addrinfo hints{};
    hints.ai_family = ipv6Only ? AF_INET6 : AF_UNSPEC;
    // Without a socket type the resolver may list the same address several times, once for each
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // For EAI_SYSTEM the real reason is in errno; the other codes have their text in gai_strerror.
    if (const int rc = getaddrinfo(name.c_str(), service.c_str(), &hints, &found); rc != 0)
        FailConnect(where, rc == EAI_SYSTEM ? SystemReason(errno) : gai_strerror(rc));
    return TAddressList(found);
}

// Connects in non-blocking mode, so that the wait can be cut into slices that look at the deadline
// and at `cancelled`, then makes the socket blocking again for Read and Write. Once the socket
// exists, each failure goes through `fail`, which closes it.
TNativeSocket ConnectOne(const addrinfo& address, Clock::time_point deadline, const std::atomic<bool>* cancelled,
                         int* error) {
    // SOCK_CLOEXEC keeps the descriptor out of programs that the process starts with exec.
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // The reason arrives by value, read from errno before close can overwrite it.
    const auto fail = [&](int reason) {
        *error = reason;
        close(fd);
        return -1;
    };
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail(errno);
    if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        // An interrupted connect goes on in the background like one in progress.
        if (errno != EINPROGRESS && errno != EINTR) return fail(errno);
        pollfd p{fd, POLLOUT, 0};
        int ready = 0;
        do {
            // Looked at before the deadline, so that an attempt both cancelled and late reports
            // ECANCELED, the code on which ConnectToFirst gives up the whole list.
            if (cancelled && *cancelled) return fail(ECANCELED);
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                // After an interrupted poll `ready` is still -1; 0 makes the code after the loop
                // report a time-out.
                ready = 0;
                break;
            }
            // With 120 ms left the waits are about 50, 50 and 20 ms. A deadline that never comes
            // still gives slices of 50 ms, so a cancel is noticed then too.
            ready = poll(&p, 1, MillisecondsLeft(std::min(deadline, now + CancelCheckInterval)));
        } while (ready == 0 || (ready < 0 && errno == EINTR));
        if (ready < 0) return fail(errno);
        if (ready == 0) return fail(ETIMEDOUT);
        // poll also reports a socket whose connect failed as ready; SO_ERROR tells which of the
        // two happened.
        int result = 0;
        socklen_t length = sizeof(result);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) return fail(errno);
        if (result != 0) return fail(result);
    }
    if (fcntl(fd, F_SETFL, flags) != 0) return fail(errno);
    // Small writes go out at once instead of waiting for the acknowledgement of earlier ones.
    const int one = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) return fail(errno);
    // A server that stops reading must not block a write for ever.
    if (!SetSendTimeout(fd, 30000)) return fail(errno);
    return fd;
}

void ShutdownSocket(TNativeSocket socket) { shutdown(socket, SHUT_RDWR); }

void CloseSocket(TNativeSocket socket) { close(socket); }

void ShutdownSending(TNativeSocket socket) { shutdown(socket, SHUT_WR); }

bool SetSendTimeout(TNativeSocket socket, int milliseconds) {
    timeval limit{0, 0};
    // 1500 ms becomes 1 s and 500000 µs. A limit left at zero means no time-out to the system.
    if (milliseconds > 0) limit = {milliseconds / 1000, (milliseconds % 1000) * 1000};
    return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0;
}

}  // namespace tcp

// Overwrites buffer_ from its start, so Read calls it only when no unread bytes are left. False
// means that the time ran out; an ended or broken connection raises instead.
bool TTcpStream::FillBuffer(int timeoutMs) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection(messages::StreamNotConnected.Text());
    pollfd p{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) FailConnection(tcp::SystemReason(errno));
    if (ready == 0) return false;
    ssize_t got;
    do {
        got = recv(fd, buffer_.data(), buffer_.size(), 0);
    } while (got < 0 && errno == EINTR);
    // A result of 0 is the end of the stream, not an empty message: the peer has finished sending,
    // or Shutdown was called on this side.
    if (got == 0) FailConnection(messages::ClosedByServer.Text());
    if (got < 0) FailConnection(tcp::SystemReason(errno));
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

void TTcpStream::Write(std::string_view bytes) {
    const int fd = socket_;
    if (fd < 0 || !connected_) FailConnection(messages::StreamNotConnected.Text());
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error; otherwise SIGPIPE would
        // by default end the process.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            // A send that could pass on nothing within the send time-out also ends here, with
            // EAGAIN, and the connection counts as broken.
            FailConnection(tcp::SystemReason(errno));
        }
        // send may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}  // namespace quorin

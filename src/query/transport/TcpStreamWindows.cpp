// TTcpStream over Winsock 2; TcpStream.cpp is the POSIX one behind the same class.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>

#include "../protocol/Messages.h"
#include "Platform.h"
#include "TcpSockets.h"
#include "TcpStream.h"

namespace quorin {
namespace tcp {
namespace {

// How long one wait may take before it looks whether the stream was shut down or the connect
// cancelled: a shutdown from another thread is not sure to wake a waiting select on Windows.
constexpr auto CancelCheckInterval = std::chrono::milliseconds(50);

// Waits up to `wait` for the socket to become readable (read) or writable/failed (!read):
// > 0 ready, 0 time ran out, SOCKET_ERROR on failure.
int WaitFor(SOCKET socket, bool read, std::chrono::milliseconds wait) {
    fd_set ready, failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    const auto ms = std::max<std::chrono::milliseconds::rep>(wait.count(), 0);
    timeval limit{static_cast<long>(ms / 1000), static_cast<long>(ms % 1000 * 1000)};
    // A failed non-blocking connect shows in the exception set, not in the write set.
    return select(0, read ? &ready : nullptr, read ? nullptr : &ready, read ? nullptr : &failed, &limit);
}

std::chrono::milliseconds Until(Clock::time_point deadline, Clock::time_point now) {
    if (deadline == Clock::time_point::max()) return CancelCheckInterval;
    return std::min<std::chrono::milliseconds>(CancelCheckInterval,
                                               std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
}

}  // namespace

const int NoAddressError = WSAEADDRNOTAVAIL;
const int CancelledError = WSAECANCELLED;

// Winsock's own text for the error, with its number.
std::string SystemReason(int error) { return platform::ErrorText(static_cast<unsigned long>(error)); }

// Winsock is started once for the process and stays up until it ends.
void StartSockets(const std::string& where) {
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (started != 0) FailConnect(where, SystemReason(started));
}

void AddressListDeleter::operator()(addrinfo* list) const { freeaddrinfo(list); }

TAddressList Resolve(const std::string& name, const std::string& service, bool ipv6Only, const std::string& where) {
    addrinfo hints{};
    hints.ai_family = ipv6Only ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // Its result is a Winsock error code (gai_strerror is not thread-safe on Windows).
    if (const int rc = getaddrinfo(name.c_str(), service.c_str(), &hints, &found); rc != 0)
        FailConnect(where, SystemReason(rc));
    return TAddressList(found);
}

TNativeSocket ConnectOne(const addrinfo& address, Clock::time_point deadline, const std::atomic<bool>* cancelled,
                         int* error) {
    const SOCKET s = WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        *error = WSAGetLastError();
        return NoSocket;
    }
    const auto fail = [&](int reason) {
        *error = reason;
        closesocket(s);
        return NoSocket;
    };
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return fail(WSAGetLastError());
    if (connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        const int started = WSAGetLastError();
        if (started != WSAEWOULDBLOCK && started != WSAEINPROGRESS) return fail(started);
        int ready = 0;
        while (ready == 0) {
            if (cancelled && *cancelled) return fail(WSAECANCELLED);
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return fail(WSAETIMEDOUT);
            ready = WaitFor(s, false, Until(deadline, now));
        }
        if (ready == SOCKET_ERROR) return fail(WSAGetLastError());
        int result = 0;
        int length = sizeof(result);
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&result), &length) != 0)
            return fail(WSAGetLastError());
        if (result != 0) return fail(result);
    }
    nonBlocking = 0;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return fail(WSAGetLastError());
    const BOOL one = TRUE;
    if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof(one)) != 0)
        return fail(WSAGetLastError());
    // A server that stops reading must not block a write for ever.
    if (!SetSendTimeout(s, 30000)) return fail(WSAGetLastError());
    return s;
}

void ShutdownSocket(TNativeSocket socket) { shutdown(socket, SD_BOTH); }

void CloseSocket(TNativeSocket socket) { closesocket(socket); }

void ShutdownSending(TNativeSocket socket) { shutdown(socket, SD_SEND); }

bool SetSendTimeout(TNativeSocket socket, int milliseconds) {
    const DWORD limit = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
    return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof(limit)) == 0;
}

}  // namespace tcp

using tcp::Clock;
using tcp::NoSocket;
using tcp::Until;
using tcp::WaitFor;

bool TTcpStream::FillBuffer(int timeoutMs) {
    const TNativeSocket s = socket_;
    if (s == NoSocket || !connected_) FailConnection(messages::StreamNotConnected.Text());
    const Clock::time_point deadline =
        timeoutMs < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
    int ready = 0;
    for (;;) {
        // Like a POSIX socket after shutdown: the reader sees the end of the stream.
        if (shutDown_) FailConnection(messages::ClosedByServer.Text());
        const Clock::time_point now = Clock::now();
        // A read whose time is up still takes what has arrived: Read(0) looks once.
        const bool last = now >= deadline;
        ready = WaitFor(s, true, last ? std::chrono::milliseconds(0) : Until(deadline, now));
        if (ready != 0) break;
        if (last) return false;
    }
    if (ready == SOCKET_ERROR) FailConnection(tcp::SystemReason(WSAGetLastError()));
    const int got = recv(s, buffer_.data(), static_cast<int>(std::min<std::size_t>(buffer_.size(), INT_MAX)), 0);
    if (got == 0) FailConnection(messages::ClosedByServer.Text());
    if (got == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        FailConnection(error == WSAESHUTDOWN ? std::string(messages::ClosedByServer) : tcp::SystemReason(error));
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

void TTcpStream::Write(std::string_view bytes) {
    const TNativeSocket s = socket_;
    if (s == NoSocket || !connected_) FailConnection(messages::StreamNotConnected.Text());
    while (!bytes.empty()) {
        const int sent = send(s, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)), 0);
        if (sent == SOCKET_ERROR) FailConnection(tcp::SystemReason(WSAGetLastError()));
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}  // namespace quorin

// What TTcpStream does the same way on every system; TcpSockets.h names the system's part.
#include <mutex>
#include <string>

#include "../protocol/Errors.h"
#include "../protocol/Messages.h"
#include "TcpSockets.h"
#include "TcpStream.h"

namespace quorin {
namespace tcp {

void FailConnect(const std::string& where, const std::string& reason) {
    throw TConnectError(messages::Fill(messages::ConnectFailed, {where, reason}));
}

}  // namespace tcp

namespace {

// The size of each stream's buffer, and so the most that one Read returns.
constexpr std::size_t ChunkSize = 64 * 1024;

}  // namespace

TNativeSocket ConnectToFirst(const addrinfo* addresses, tcp::Clock::time_point deadline, const std::string& where,
                             const std::atomic<bool>* cancelled) {
    tcp::StartSockets(where);
    // Stands as the reason when the list is empty and the loop never runs.
    int error = tcp::NoAddressError;
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        const TNativeSocket s = tcp::ConnectOne(*a, deadline, cancelled, &error);
        if (s != tcp::NoSocket) return s;
        // The flag would cancel the next address just the same, so the rest of the list is
        // skipped.
        if (error == tcp::CancelledError) tcp::FailConnect(where, messages::ConnectCancelled.Text());
        // The addresses share one deadline: if the first uses 4 s of 10, the second has 6 left.
        // `error` keeps the reason of the last one tried.
        if (tcp::Clock::now() >= deadline) break;
    }
    tcp::FailConnect(where, tcp::SystemReason(error));
}

TTcpStream::TTcpStream(std::string host, std::uint16_t port, int connectTimeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs), buffer_(ChunkSize) {}

TTcpStream::~TTcpStream() { Close(); }

void TTcpStream::Connect() {
    {
        // An old connection goes; a Shutdown since the last Close still holds.
        const std::lock_guard lock(lifeMutex_);
        // Close would not do here, as it also clears shutDown_.
        DropSocket();
    }
    const std::string service = std::to_string(port_);
    const std::string where = host_ + ":" + service;
    // Resolve does not look at shutDown_, so a stream already shut down is turned away before it.
    if (shutDown_) tcp::FailConnect(where, messages::ConnectCancelled.Text());
    tcp::StartSockets(where);
    // Set before resolving, so that the time the resolver takes counts against the limit.
    const tcp::Clock::time_point deadline = connectTimeoutMs_ < 0
                                                ? tcp::Clock::time_point::max()
                                                : tcp::Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
    const bool bracketed = !host_.empty() && host_[0] == '[';
    std::string name = host_;
    // "[::1]" is resolved as "::1", for IPv6 alone; messages keep the brackets, as in
    // "[::1]:10011".
    if (bracketed) {
        name = name.substr(1);
        if (!name.empty() && name.back() == ']') name.pop_back();
    }
    const tcp::TAddressList addresses = tcp::Resolve(name, service, bracketed, where);
    // lifeMutex_ is not held during this wait; otherwise Shutdown would block on it and could not
    // cancel the connect.
    const TNativeSocket connected = ConnectToFirst(addresses.get(), deadline, where, &shutDown_);
    // Unread bytes of the old connection must not come out of the first Read on the new one.
    begin_ = end_ = 0;
    {
        const std::lock_guard lock(lifeMutex_);
        // A Shutdown before this point found no socket to shut down: it cancels the connect here.
        if (!shutDown_) {
            socket_ = connected;
            connected_ = true;
            return;
        }
    }
    // The socket was never stored in socket_, so nothing else would close it.
    tcp::CloseSocket(connected);
    tcp::FailConnect(where, messages::ConnectCancelled.Text());
}

// Leaves connected_ as it is; that turns false once a Read or Write fails or the socket is
// dropped.
void TTcpStream::Shutdown() {
    const std::lock_guard lock(lifeMutex_);
    shutDown_ = true;
    if (const TNativeSocket s = socket_; s != tcp::NoSocket) tcp::ShutdownSocket(s);
}

void TTcpStream::DropSocket() {
    connected_ = false;
    // The exchange leaves NoSocket behind, so a second call finds nothing and the descriptor is
    // closed once.
    if (const TNativeSocket s = socket_.exchange(tcp::NoSocket); s != tcp::NoSocket) tcp::CloseSocket(s);
}

void TTcpStream::Close() {
    const std::lock_guard lock(lifeMutex_);
    DropSocket();
    shutDown_ = false;
}

bool TTcpStream::Connected() const { return connected_; }

void TTcpStream::SetWriteTimeout(int milliseconds) {
    const TNativeSocket s = socket_;
    if (s == tcp::NoSocket || !connected_) FailConnection(messages::StreamNotConnected.Text());
    // The limit belongs to the socket: after a new Connect it is back at the 30 s that ConnectOne
    // sets.
    if (!tcp::SetSendTimeout(s, milliseconds)) FailConnection(messages::StreamNotConnected.Text());
}

void TTcpStream::FinishWriting() {
    const TNativeSocket s = socket_;
    if (s == tcp::NoSocket || !connected_) FailConnection(messages::StreamNotConnected.Text());
    tcp::ShutdownSending(s);
}

// Marks the stream as not connected but leaves the socket open, since the other thread may still
// be using it. Close, the next Connect or the destructor closes it.
void TTcpStream::FailConnection(const std::string& reason) {
    connected_ = false;
    throw TConnectionError(messages::Fill(messages::ConnectionBroken, {host_ + ":" + std::to_string(port_), reason}));
}

// The result points into buffer_ and holds only until a later Read refills it. Empty means that
// the time ran out.
std::string_view TTcpStream::Read(int timeoutMs) {
    if (begin_ == end_ && !FillBuffer(timeoutMs)) return {};
    const std::string_view bytes(buffer_.data() + begin_, end_ - begin_);
    // The whole chunk counts as read: after 5 bytes both marks stand at 5, and the next call fills
    // the buffer again.
    begin_ = end_;
    return bytes;
}

}  // namespace quorin

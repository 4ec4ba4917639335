#pragma once

// addrinfo, for walking an address list.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "TcpStream.h"

// The operating system's part of TTcpStream and ConnectToFirst: TcpStream.cpp for POSIX sockets,
// TcpStreamWindows.cpp for Winsock 2. TcpStreamCommon.cpp holds what both share.
namespace quorin::tcp {

using Clock = std::chrono::steady_clock;

inline const TNativeSocket NoSocket = static_cast<TNativeSocket>(-1);

// The system's error codes for an address list without an address and for a cancelled connect.
extern const int NoAddressError;
extern const int CancelledError;

// The system's text for an error code of the socket calls.
std::string SystemReason(int error);

// Readies the socket calls (Winsock's start on Windows); raises TConnectError naming `where`.
void StartSockets(const std::string& where);

struct AddressListDeleter {
    void operator()(addrinfo* list) const;
};
using TAddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// The addresses of a host name or numeric address for a TCP connection (IPv6 ones alone when
// `ipv6Only`); raises TConnectError naming `where` and the resolver's reason.
TAddressList Resolve(const std::string& name, const std::string& service, bool ipv6Only, const std::string& where);

// Connects one socket to one address before the deadline; returns the socket (blocking again), or
// NoSocket with *error set.
TNativeSocket ConnectOne(const addrinfo& address, Clock::time_point deadline, const std::atomic<bool>* cancelled,
                         int* error);

// Ends both directions of a connected socket (a blocked receive returns) without closing it.
void ShutdownSocket(TNativeSocket socket);
void CloseSocket(TNativeSocket socket);
// Ends the sending direction of a connected socket (a FIN).
void ShutdownSending(TNativeSocket socket);
// Sets how long a blocked send may wait (0 or less: without limit); false when the system refused.
bool SetSendTimeout(TNativeSocket socket, int milliseconds);

[[noreturn]] void FailConnect(const std::string& where, const std::string& reason);

}  // namespace quorin::tcp

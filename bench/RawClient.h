#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ReplyEnd.h"

namespace quorin::bench {

// The physical limit: a blocking socket that sends a line and reads to the end of the reply,
// without any parsing beyond finding the error line (TReplyEnd).
class TRawClient {
public:
    explicit TRawClient(std::uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            throw std::runtime_error("raw client cannot connect");
        const int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        ReadUntil("Welcome");  // the greeting
    }
    ~TRawClient() { close(fd_); }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    // Sends the line and returns the number of reply bytes read.
    std::size_t RoundTrip(const std::string& line) {
        const std::string bytes = line + "\n\r";
        if (send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("raw client cannot send");
        return ReadUntil("error");
    }

private:
    // Reads until a line that begins with `marker` has ended; returns the bytes read.
    std::size_t ReadUntil(const std::string& marker) {
        return ReadUntilMarked(
            marker, [&](char* buffer, std::size_t size) { return recv(fd_, buffer, size, 0); },
            [] { throw std::runtime_error("raw client lost the connection"); });
    }

    int fd_ = -1;
};

}  // namespace quorin::bench

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The line that ends a reply without an error.
inline constexpr const char* kOk = "error id=0 msg=ok\n\r";

// A blocking-free loopback client for the simulator's own tests: every read has a time limit.
class TestClient {
public:
    enum class End { kOpen, kClosed, kReset };

    explicit TestClient(std::uint16_t port, const std::string& host = "127.0.0.1") {
        sockaddr_storage storage{};
        socklen_t length = 0;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            length = sizeof *v4;
        } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            length = sizeof *v6;
        } else {
            throw std::invalid_argument(host);
        }
        fd_ = ::socket(storage.ss_family, SOCK_STREAM, 0);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&storage), length) < 0) {
            throw std::runtime_error("connect failed");
        }
    }
    ~TestClient() { Close(); }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void Send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) throw std::runtime_error("send failed");
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    // Sends what the server takes within the limit; false when it stopped taking bytes.
    bool SendFor(std::string_view bytes, std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!bytes.empty()) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLOUT, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Reads until the received bytes end with suffix, the connection ends or the limit passes.
    std::string ReadUntil(std::string_view suffix, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!EndsWith(buffer_, suffix) && ReadOnce(deadline)) {
        }
        return Take(buffer_.size());
    }

    // Reads up to and including the next "error ..." line (notifications before it included).
    std::string ReadReply(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::size_t end;
            while ((end = buffer_.find("\n\r", std::max(lineStart_, searchFrom_))) != std::string::npos) {
                if (buffer_.compare(lineStart_, 9, "error id=") == 0) return Take(end + 2);
                lineStart_ = end + 2;
            }
            // A long line is searched only once, not again from its start after every read.
            searchFrom_ = buffer_.empty() ? 0 : buffer_.size() - 1;
            if (!ReadOnce(deadline)) return Take(buffer_.size());
        }
    }

    // Sends command with the "\n\r" line end and reads its reply.
    std::string Query(std::string_view command) {
        Send(std::string(command) + "\n\r");
        return ReadReply();
    }

    std::string ReadExactly(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (buffer_.size() < count && ReadOnce(deadline)) {
        }
        return Take(std::min(count, buffer_.size()));
    }

    // Reads the two greeting lines.
    std::string ReadGreeting() { return ReadUntil("specific command.\n\r"); }

    // Reads everything until the server ends the connection (or the limit passes).
    End ReadToEnd(std::string& received, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (ReadOnce(deadline)) {
        }
        received += Take(buffer_.size());
        return end_;
    }

    // Number of recv() calls that returned data: shows whether bytes came in pieces.
    int Reads() const { return reads_; }

private:
    static bool EndsWith(const std::string& text, std::string_view suffix) {
        return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    std::string Take(std::size_t count) {
        lineStart_ = lineStart_ > count ? lineStart_ - count : 0;
        searchFrom_ = searchFrom_ > count ? searchFrom_ - count : 0;
        std::string taken = buffer_.substr(0, count);
        buffer_.erase(0, count);
        return taken;
    }

    bool ReadOnce(std::chrono::steady_clock::time_point deadline) {
        if (end_ != End::kOpen) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[65536];
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            ++reads_;
            return true;
        }
        end_ = (got < 0 && errno == ECONNRESET) ? End::kReset : End::kClosed;
        return false;
    }

    int fd_ = -1;
    std::string buffer_;
    End end_ = End::kOpen;
    int reads_ = 0;
    std::size_t lineStart_ = 0;   // first line of buffer_ not yet looked at by ReadReply
    std::size_t searchFrom_ = 0;  // where ReadReply goes on looking for the end of that line
};

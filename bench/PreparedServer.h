#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Socket.h"

namespace quorin::bench {

// Command lines (without their line end) and the bytes that answer them.
using TAnswers = std::unordered_map<std::string, std::string>;

// The yardstick server of the benchmarks: it listens on 127.0.0.1, sends the greeting and
// answers each line it knows with bytes rendered before it started (an unknown line gets error
// 256, "quit" ends the connection). It does no other work, so that a client's time is the
// transfer of those bytes and its own work. One thread per connection; every wait ends within
// 100 ms of the destructor.
class TPreparedServer {
public:
    explicit TPreparedServer(TAnswers answers);
    ~TPreparedServer();
    TPreparedServer(const TPreparedServer&) = delete;
    TPreparedServer& operator=(const TPreparedServer&) = delete;

    std::uint16_t Port() const { return port_; }

private:
    void Accept();
    void Serve(int fd);
    // Sends the whole block; false when the connection is gone.
    bool SendAll(int fd, const std::string& bytes);

    const TAnswers answers_;
    sim::UniqueFd listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;  // guards open_ and connections_
    std::vector<int> open_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace quorin::bench

#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "QuorinTS3A.h"
#include "ScriptedServer.h"

namespace quorin::testing {

using namespace std::chrono_literals;
using sim::Line;
using sim::Ok;
using sim::Reply;
using sim::ReplyLines;
using sim::Script;

constexpr const char* OkLine = "error id=0 msg=ok";

// Whether a socket can be bound to ::1 here; IPv6 tests skip without it.
inline bool HasIpv6Loopback() {
    const int fd = socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return bound;
}

// A client connected to a scripted server on loopback.
template <class Client>
class TClientFixture : public ::testing::Test {
protected:
    void SetUp() override { client = std::make_unique<Client>("127.0.0.1", server.Port(), false); }

    // Runs the call with `answer` queued for the line it sends; returns that line.
    std::string Sent(const std::function<void()>& call, Script answer = Ok()) {
        const std::size_t before = server.Lines().size();
        server.Expect(std::move(answer));
        call();
        EXPECT_TRUE(server.WaitForLines(before + 1, 2s));
        const auto lines = server.Lines();
        return lines.size() > before ? lines[before] : std::string();
    }

    sim::ScriptedServer server;
    std::unique_ptr<Client> client;
};

}  // namespace quorin::testing

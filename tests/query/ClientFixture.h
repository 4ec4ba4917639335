#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "ScriptedServer.h"
#include "query/QuorinTS3A.h"

namespace quorin::testing {

using namespace std::chrono_literals;
using sim::Line;
using sim::Ok;
using sim::Reply;
using sim::ReplyLines;
using sim::Script;

constexpr const char* OkLine = "error id=0 msg=ok";

using sim::HasIpv6Loopback;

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

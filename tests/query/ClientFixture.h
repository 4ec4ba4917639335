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

// A client whose decoder reads each received byte as a Latin-1 character, as a subclass may
// replace it for a server that sends Latin-1.
template <class Client>
class TLatin1Client : public Client {
public:
    using Client::Client;
    std::string DecodeUTF8(const std::string& bytes) const override {
        std::string text;
        for (const char byte : bytes) {
            const auto c = static_cast<unsigned char>(byte);
            if (c < 0x80) {
                text += byte;
            } else {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    }
};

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

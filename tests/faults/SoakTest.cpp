// Soak of the threaded client: many commands back to back while notifications arrive before,
// inside and after the replies. No reply may be lost or answer the wrong command, and every
// notification must reach OnNotify, in order.
//
// QUORIN_SOAK_COMMANDS sets the number of commands of each test (default 3000, which takes
// seconds). The full run, by hand, under ThreadSanitizer and under ASan with LeakSanitizer:
//   QUORIN_SOAK_COMMANDS=100000 build/tsan/SoakTest
//   QUORIN_SOAK_COMMANDS=100000 build/asan/SoakTest
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "../query/ClientFixture.h"
#include "../threaded/FastClient.h"
#include "VirtualServer.h"

namespace quorin {
namespace {

using namespace quorin::testing;
using Clock = std::chrono::steady_clock;

std::size_t SoakCommands() {
    if (const char* text = std::getenv("QUORIN_SOAK_COMMANDS")) {
        const long long count = std::atoll(text);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    return 3000;
}

class TSoakClient : public TFastClient {
public:
    using TFastClient::HoldsReply;
    using TFastClient::TFastClient;
    // A command through the path every command method takes; the server echoes the counter.
    // -1 when the reply holds anything but its data line and its error line.
    std::int64_t Echo(std::int64_t seq) {
        const auto reply = Execute(Cmd("echo").Param("seq", seq));
        return ReplyLines.size() == 2 ? GetInt64("seq") : -1;
    }
    void RegisterServerEvents() { const auto reply = Execute(Cmd("servernotifyregister").Param("event", "server")); }
};

void Report(const char* name, std::size_t commands, std::size_t notifications, Clock::duration took) {
    const double seconds = std::chrono::duration<double>(took).count();
    std::cout << name << ": " << commands << " commands, " << notifications << " notifications in " << seconds << " s ("
              << static_cast<long long>(commands / seconds) << " commands/s)" << std::endl;
}

// Notification number n as the scripted server writes it.
std::string Notification(std::size_t n) {
    static const char* const heads[] = {"notifyclientmoved ctid=5 reasonid=0 clid=7",
                                        "notifytextmessage targetmode=1 msg=a\\sb\\pc",
                                        "notifyserveredited reasonid=10 invokerid=1"};
    return std::string(heads[n % 3]) + " n=" + std::to_string(n);
}

// Receives notifications: each must be the next one, whole.
struct TNotificationCheck {
    std::size_t delivered = 0;
    std::size_t next = 0;
    std::size_t wrong = 0;
    std::string firstWrong;
    void Take(const std::string& name, const std::string& text) {
        ++delivered;
        const std::string got = name + " " + text;
        if (got != Notification(next) && wrong++ == 0) firstWrong = got + " instead of #" + std::to_string(next);
        const std::size_t number = text.rfind(" n=");
        next = number == std::string::npos ? next + 1 : std::stoul(text.substr(number + 3)) + 1;
    }
};

// The scripted server's answer to "echo seq=k": notifications before the reply, between its
// data line and its error line and after it, some answers an error, some written in pieces cut
// anywhere (in the middle of a line end, too).
Script AnswerTo(std::size_t k, std::size_t& notifications) {
    auto some = [&](std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) bytes += Line(Notification(notifications++));
        return bytes;
    };
    std::string bytes = some(k % 3);
    const bool fails = k % 10 == 7;
    if (!fails) bytes += Line("seq=" + std::to_string(k) + " client_nickname=Soak\\s" + std::to_string(k));
    bytes += some(k / 3 % 3);
    bytes += Line(fails ? "error id=1538 msg=seq\\s" + std::to_string(k) : std::string(OkLine));
    bytes += some(k / 9 % 2);
    Script script;
    if (k % 32 == 1) return std::move(script.Trickle(bytes, bytes.size() / 3 + 1, 1ms));
    if (k % 4 == 0) {
        const std::size_t cut = k * 7919 % bytes.size();
        return std::move(script.Send(bytes.substr(0, cut)).Pause(0ms).Send(bytes.substr(cut)));
    }
    return std::move(script.Send(bytes));
}

TEST(Soak, EveryReplyReachesItsOwnCommandAndEveryNotificationIsDelivered) {
    const std::size_t commands = SoakCommands();
    sim::ScriptedServer server;
    TSoakClient client("127.0.0.1", server.Port(), false);
    client.SetReadTimeout(10000);
    TNotificationCheck check;
    client.OnNotify = [&](const std::string& name, const std::string& text) { check.Take(name, text); };
    server.Expect(Ok());
    client.SendCommand("whoami", true, true);  // the greeting is behind us

    std::size_t notifications = 0, mixedUp = 0, held = 0;
    std::string firstMixUp;
    const auto start = Clock::now();
    for (std::size_t k = 1; k <= commands; ++k) {
        server.Expect(AnswerTo(k, notifications));
        const std::string want = (k % 10 == 7 ? "error seq " : "reply ") + std::to_string(k);
        std::string got;
        try {
            got = "reply " + std::to_string(client.Echo(static_cast<std::int64_t>(k)));
        } catch (const TTS3Error& e) {
            got = "error " + e.Error.msg;
        } catch (const TTimeoutError&) {
            FAIL() << "command " << k << " timed out";
        }
        if (got != want && mixedUp++ == 0) firstMixUp = "command " + std::to_string(k) + " got " + got;
        if (client.HoldsReply()) ++held;
        CheckSynchronize(0);
    }
    const auto until = Clock::now() + 10s;
    while (check.delivered < notifications && Clock::now() < until) CheckSynchronize(20);
    const auto took = Clock::now() - start;

    EXPECT_EQ(mixedUp, 0u) << firstMixUp;
    EXPECT_EQ(held, 0u);
    EXPECT_EQ(check.delivered, notifications);
    EXPECT_EQ(check.wrong, 0u) << check.firstWrong;
    const auto lines = server.Lines();
    ASSERT_EQ(lines.size(), commands + 1);
    for (std::size_t k = 1; k <= commands; ++k) ASSERT_EQ(lines[k], "echo seq=" + std::to_string(k));
    Report("scripted soak", commands, notifications, took);
}

// Against the live server: a voice client keeps switching channels on its own from another
// thread while the caller renames itself and reads its name back, and moves a client itself
// (its own move is reported before the error line of clientmove).
TEST(Soak, LiveServerWithMovesFromAnotherThread) {
    const std::size_t commands = SoakCommands();
    sim::VirtualServer server(sim::DemoPopulation("secret"));
    TSoakClient client("127.0.0.1", server.Port(), false);
    client.SetReadTimeout(10000);
    client.Login("serveradmin", "secret");
    client.Use(std::int64_t{1}, false);
    client.RegisterServerEvents();

    // clid 6 moves itself between 14 and 12; clid 9 is moved by us between 1 and 14.
    struct TStream {
        int first, second;
        std::size_t seen = 0, wrong = 0;
    };
    TStream own{14, 12}, ours{1, 14};
    std::size_t strangers = 0;
    client.OnNotify = [&](const std::string& name, const std::string& text) {
        const bool self = text.find(" clid=6") != std::string::npos;
        const bool moved = text.find(" clid=9") != std::string::npos;
        if (name != "notifyclientmoved" || self == moved) {
            ++strangers;
            return;
        }
        TStream& stream = self ? own : ours;
        const int expected = stream.seen++ % 2 == 0 ? stream.first : stream.second;
        const std::string head = "ctid=" + std::to_string(expected) + (self ? " reasonid=0 " : " reasonid=1 ");
        if (text.rfind(head, 0) != 0) ++stream.wrong;
    };

    std::atomic<bool> stop{false};
    std::atomic<std::size_t> selfMoves{0};
    // Paced so that the moves come in a steady stream rather than a flood; at most 20 per command.
    std::thread mover([&] {
        while (!stop && selfMoves < 20 * commands) {
            if (server.MoveOnItsOwn(6, selfMoves % 2 == 0 ? 14 : 12) != 0) break;
            ++selfMoves;
            std::this_thread::sleep_for(200us);
        }
    });

    std::size_t wrongNames = 0, ourMoves = 0, held = 0;
    const auto start = Clock::now();
    for (std::size_t k = 0; k < commands; ++k) {
        const std::string nickname = "soak" + std::to_string(k / 3);
        switch (k % 3) {
            case 0:
                client.ClientUpdate("client_nickname", nickname);
                break;
            case 1: {
                TWhoAmIResponse me;
                client.WhoAmI(me);
                if (me.client_nickname != nickname) ++wrongNames;
                break;
            }
            default:
                client.ClientMove(std::int64_t{9}, ourMoves++ % 2 == 0 ? 1 : 14, "");
        }
        if (client.HoldsReply()) ++held;
        CheckSynchronize(0);
    }
    stop = true;
    mover.join();
    const auto until = Clock::now() + 10s;
    while ((own.seen < selfMoves || ours.seen < ourMoves) && Clock::now() < until) CheckSynchronize(20);
    const auto took = Clock::now() - start;

    EXPECT_EQ(wrongNames, 0u);
    EXPECT_EQ(held, 0u);
    EXPECT_GT(selfMoves, 0u);
    EXPECT_EQ(own.seen, selfMoves);
    EXPECT_EQ(ours.seen, ourMoves);
    EXPECT_EQ(own.wrong + ours.wrong + strangers, 0u);
    Report("live soak", commands, own.seen + ours.seen, took);
}

}  // namespace
}  // namespace quorin

// One TQuorinTS3 shared by many threads: each command method runs whole (its line out, its reply
// in, its record filled, its reply given back) before another thread's command starts, so every
// caller reads its own answer, also while one of them keeps the session alive between commands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandMix.h"
#include "LiveServer.h"
#include "query/QuorinTS3A.h"

namespace quorin {
namespace concurrent_callers_test {

using namespace std::chrono_literals;
using namespace quorin::testing;

constexpr int Threads = 8;
constexpr auto WholeRunLimit = 60s;

TEST(ConcurrentCallers, EightThreadsOnOneClientEachGetTheirOwnReplies) {
    const sim::Population population = CrowdedDemo();
    const TDemoAnswers answers = AnswersOf(population);
    sim::VirtualServer server(population);
    TQuorinTS3 client("127.0.0.1", server.Port(), false);
    client.SetReadTimeout(20000);  // a lost reply shows as a wrong answer or a hang, not as slowness
    client.Login("serveradmin", LivePassword);
    client.Use(std::int64_t{1}, false);
    client.ClientUpdate("client_nickname", OwnNickname);
    client.KeepAliveInterval = 2;

    const int perThread = CommandsPerThread();
    TFailures failures;
    std::vector<std::atomic<int>> sent(Threads);
    std::atomic<int> finished{0};
    {
        const TWatchdog watchdog(WholeRunLimit, [&] {
            std::string text = std::to_string(Threads - finished) + " of the threads never ended; commands sent:";
            for (const auto& count : sent) (text += ' ') += std::to_string(count.load());
            return text;
        });
        std::vector<std::thread> callers;
        for (int t = 0; t < Threads; ++t) {
            callers.emplace_back([&, t] {
                int commands = 0;
                // Offset per thread, so that at any moment the threads send different commands.
                for (int step = t; commands < perThread; ++step) {
                    const std::string tag =
                        std::string("c").append(std::to_string(t)).append("-").append(std::to_string(step));
                    std::string wrong;
                    try {
                        wrong = RunStep(client, answers, step, tag, commands);
                        // One of the callers keeps the session alive between its commands.
                        if (t == 0) client.KeepAlive();
                    } catch (const std::exception& e) {
                        wrong = e.what();
                    }
                    sent[t] = commands;
                    if (!wrong.empty()) {
                        failures.Add("thread " + std::to_string(t) + ", command " + std::to_string(commands) + ": " +
                                     wrong);
                        break;  // this thread's client state is no longer known
                    }
                }
                ++finished;
            });
        }
        for (std::thread& caller : callers) caller.join();
    }
    EXPECT_EQ(failures.Count(), 0u) << failures.Report();
    // Every channel a caller created was deleted once, by that caller.
    TChannelListResponse after;
    client.ChannelList(false, false, false, false, false, false, after);
    EXPECT_EQ(after.cid.size(), answers.channels.size());
    EXPECT_EQ(CheckChannels(after, answers), "");
}

}  // namespace concurrent_callers_test
}  // namespace quorin

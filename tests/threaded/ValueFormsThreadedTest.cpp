/*
 * Plays a fixed list of client calls against a scripted server and checks, call by call, the line
 * sent, whether an error was raised and whether the client still holds a reply. A step pairs the
 * expected line with the server's answer and a call that may store its result in a local of the
 * test. The call runs on a second thread through WithinLimit, so one that blocks ends the program
 * with its name. The stored results are compared after the last step, together with the whole list
 * of lines the server received.
 */
#include <cstdio>
#include <exception>
#include <future>
#include <thread>

#include "../query/ClientFixture.h"
#include "FastClient.h"

namespace quorin {
namespace value_forms_threaded_test {

using namespace quorin::testing;

using ValueFormsThreaded = TClientFixture<TFastClient>;

// Runs `call` on a thread of its own and waits for it a bounded time: a command that never
// gives its turn back aborts the program, naming itself, instead of hanging it.
void WithinLimit(const std::string& what, const std::function<void()>& call) {
    // The thread uses this promise by reference, so the function may not return before the join
    // below.
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread runner([&] {
        try {
            call();
            done.set_value();
        } catch (...) {
            // An exception that left the thread's function would terminate the program; the
            // promise carries it to the waiting thread instead.
            done.set_exception(std::current_exception());
        }
    });
    if (finished.wait_for(10s) != std::future_status::ready) {
        std::fprintf(stderr, "hung: %s\n", what.c_str());
        std::abort();
    }
    // The join has to come before get(): get() rethrows what the call threw, and unwinding past a
    // thread that is still joinable would terminate the program.
    runner.join();
    finished.get();
}

// The value forms on the threaded client: each sends its one line, returns what the reply says
// and holds no reply afterwards, an error reply included; nothing else goes on the wire.
TEST_F(ValueFormsThreaded, SendOneLineEachAndReturnTheReply) {
    // The steps capture these results by reference, so they are declared before the steps and
    // outlive them.
    TWhoAmIResponse me;
    TClientListResponse clients;
    TServerInfoResponse info;
    std::int64_t cid = 0;
    struct Step {
        std::string line;
        Script answer;
        std::function<void(TFastClient&)> call;
        // Stays false for steps that leave it out; the channelinfo step sets it, as its answer is
        // error 768.
        bool raises = false;
    };
    std::vector<Step> steps;
    steps.push_back({"use sid=1", Ok(), [](TFastClient& c) { c.Use(1); }});
    steps.push_back({"whoami", ReplyLines({"virtualserver_id=1 client_id=5 client_nickname=bot", OkLine}),
                     [&](TFastClient& c) { me = c.WhoAmI(); }});
    // The reply holds two records parted by "|". They come back as one vector per key, so index 0
    // belongs to clid 5 and index 1 to clid 6 in each of them.
    steps.push_back({"clientlist -uid -times",
                     ReplyLines({"clid=5 cid=1 client_database_id=3 client_nickname=bot client_type=1 "
                                 "client_unique_identifier=abc client_idle_time=700000|clid=6 cid=2 "
                                 "client_database_id=4 client_nickname=guest client_type=0 "
                                 "client_unique_identifier=def client_idle_time=10",
                                 OkLine}),
                     [&](TFastClient& c) { clients = c.ClientList({.uid = true, .times = true}); }});
    steps.push_back({"channelinfo cid=99", Reply(Line("error id=768 msg=invalid\\schannelID")),
                     [](TFastClient& c) { c.ChannelInfo(99); }, true});
    steps.push_back({"channelcreate channel_name=Lobby", ReplyLines({"cid=12", OkLine}),
                     [&](TFastClient& c) { cid = c.ChannelCreate("Lobby"); }});
    steps.push_back({"serverinfo", ReplyLines({"virtualserver_name=Main virtualserver_port=9987", OkLine}),
                     [&](TFastClient& c) { info = c.ServerInfo(); }});

    std::vector<std::string> lines;
    for (auto& step : steps) {
        SCOPED_TRACE(step.line);
        bool raised = false;
        // Starts as true so that a call that leaves by another exception than TTS3Error, and so
        // skips the assignment below, cannot pass for one that released its reply.
        bool held = true;
        EXPECT_EQ(Sent(
                      [&] {
                          WithinLimit(step.line, [&] {
                              try {
                                  step.call(*client);
                              } catch (const TTS3Error&) {
                                  raised = true;
                              }
                              // Asked after the catch and on the calling thread, so the state is
                              // checked for a raised error as well as for a normal return.
                              held = client->HoldsReply();
                          });
                      },
                      std::move(step.answer)),
                  step.line);
        EXPECT_EQ(raised, step.raises);
        EXPECT_FALSE(held);
        lines.push_back(step.line);
    }
    // Sent compares one step at a time; this comparison of the whole record also finds a line sent
    // in addition to the expected ones.
    EXPECT_EQ(server.Lines(), lines);
    EXPECT_EQ(me.client_id, 5);
    EXPECT_EQ(me.client_nickname, "bot");
    EXPECT_EQ(clients.clid, (std::vector<std::int64_t>{5, 6}));
    EXPECT_EQ(clients.client_unique_identifier, (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(clients.client_idle_time, (std::vector<std::int64_t>{700000, 10}));
    EXPECT_EQ(cid, 12);
    EXPECT_EQ(info.virtualserver_name, "Main");
    EXPECT_EQ(info.virtualserver_port, 9987);
}

}  // namespace value_forms_threaded_test
}  // namespace quorin

// The hand-over between the sender and the reader, driven through an in-memory stream whose
// hooks decide exactly when the reader sees which bytes: a complete error line or an expired
// poll lands between the moment a command counts as sent and the moment its bytes go out (the
// client's CommandCounted), and every command must still end with its reply within its limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "query/protocol/Errors.h"
#include "threaded/QuorinTS3P.h"

namespace quorin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto HookLimit = 10s;  // no wait of the fake lasts longer; sanitizer builds are slow
constexpr std::string_view OkTerminator = "error id=0 msg=ok\n\r";
constexpr std::string_view Stray = "error id=0 msg=stray\n\r";

// A stream held in memory. Whatever the test delivers becomes readable at once; each Write
// calls the test's responder on the sending thread. The waits end when the reader has taken the
// bytes and come back for more, that is when it has handled them.
class THookedStream final : public TByteStream {
public:
    std::function<void(const std::string& line)> OnWrite;

    void Connect() override {}
    bool Connected() const override { return !closed_; }
    std::string_view Read(int timeoutMs) override {
        std::unique_lock lock(mutex_);
        ++readsStarted_;
        changed_.notify_all();
        const auto ready = [&] { return !pending_.empty() || expire_ || shutdown_; };
        if (timeoutMs < 0) {
            changed_.wait(lock, ready);
        } else {
            changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
        }
        if (shutdown_) throw TConnectionError("stream shut down");
        lastTaken_ = readsStarted_;
        expire_ = false;
        taken_.swap(pending_);
        pending_.clear();
        changed_.notify_all();
        return taken_;
    }
    void Write(std::string_view bytes) override {
        {
            const std::lock_guard lock(mutex_);
            written_.emplace_back(bytes);
        }
        if (OnWrite) OnWrite(std::string(bytes.substr(0, bytes.find('\n'))));
    }
    void Shutdown() override {
        const std::lock_guard lock(mutex_);
        shutdown_ = true;
        changed_.notify_all();
    }
    void Close() override { closed_ = true; }

    // Makes `bytes` readable and waits until the reader has handled them.
    bool DeliverAndWait(std::string_view bytes) {
        std::unique_lock lock(mutex_);
        pending_ += bytes;
        changed_.notify_all();
        return WaitHandled(lock);
    }
    // Lets the reader's current or next read expire at once, with nothing to read, and waits
    // until it has handled that.
    bool ExpireAndWait() {
        std::unique_lock lock(mutex_);
        if (!WaitHandled(lock)) return false;
        expire_ = true;
        changed_.notify_all();
        return WaitHandled(lock);
    }
    // Makes `bytes` readable without waiting.
    void Deliver(std::string_view bytes) {
        const std::lock_guard lock(mutex_);
        pending_ += bytes;
        changed_.notify_all();
    }
    std::vector<std::string> Written() const {
        const std::lock_guard lock(mutex_);
        return written_;
    }

private:
    bool WaitHandled(std::unique_lock<std::mutex>& lock) {
        return changed_.wait_for(
            lock, HookLimit, [&] { return shutdown_ || (pending_.empty() && !expire_ && readsStarted_ > lastTaken_); });
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_, taken_;
    bool expire_ = false, shutdown_ = false;
    std::atomic<bool> closed_{false};
    std::uint64_t readsStarted_ = 0, lastTaken_ = 0;
    std::vector<std::string> written_;
};

// A threaded client on a hooked stream. Its polls last a minute unless the stream lets one
// expire, so that silence is counted only where a test asks for it.
class THookedClient : public TThreadedQuorinTS3 {
public:
    explicit THookedClient(std::int32_t pollMs = 60000) : THookedClient(new THookedStream, pollMs) {}
    THookedStream& Stream;
    // Runs on the sending thread between a command's count and its write.
    std::function<void()> OnCounted;

protected:
    void CommandCounted() override {
        if (OnCounted) OnCounted();
    }

private:
    THookedClient(THookedStream* stream, std::int32_t pollMs)
        : TThreadedQuorinTS3(std::unique_ptr<TByteStream>(stream), false, pollMs), Stream(*stream) {}
};

// How one command ended, and when.
struct TRunOutcome {
    std::vector<std::string> lines;  // the reply, when there was one
    bool timedOut = false;
    Clock::duration took{};
};

// Runs one command on its own thread so that a hang fails the test instead of stopping it. A
// sender that is never woken cannot be freed without destroying the client under it, so the
// test program ends there with a failure.
TRunOutcome RunCommand(THookedClient& client, const std::string& command) {
    auto result = std::async(std::launch::async, [&] {
        TRunOutcome outcome;
        const auto start = Clock::now();
        try {
            client.SendCommand(command, true, true);
            outcome.lines = client.ReplyLines;
            client.ReleaseResponseLock();
        } catch (const TTimeoutError&) {
            outcome.timedOut = true;
        }
        outcome.took = Clock::now() - start;
        return outcome;
    });
    if (result.wait_for(HookLimit) != std::future_status::ready) {
        std::cerr << "\"" << command << "\" was never answered: the sender hangs" << std::endl;
        std::_Exit(1);
    }
    return result.get();
}

TEST(HandOver, ALineCompletedBeforeTheBytesGoOutWakesTheSender) {
    THookedClient client;
    bool first = true;
    client.OnCounted = [&] {
        if (std::exchange(first, false)) {
            ASSERT_TRUE(client.Stream.DeliverAndWait(Stray));
        }
    };
    int answer = 0;
    client.Stream.OnWrite = [&](const std::string&) {
        ASSERT_TRUE(
            client.Stream.DeliverAndWait("own=" + std::to_string(++answer) + "\n\r" + std::string(OkTerminator)));
    };
    const auto one = RunCommand(client, "first");
    EXPECT_FALSE(one.timedOut);
    // The client cannot tell that line from an answer; what counts is that the next command is
    // answered by its own reply, not by the one that came after the stray line.
    const auto two = RunCommand(client, "second");
    EXPECT_EQ(two.lines, (std::vector<std::string>{"own=2", "error id=0 msg=ok"}));
}

// The reply's wait starts when the write has finished: silence while the line is still going
// out (a poll that expires between the count and the write) does not count against it.
TEST(HandOver, SilenceBeforeTheBytesGoOutDoesNotCount) {
    THookedClient client;
    client.SetReadTimeout(0);  // the first expired poll of the wait would end it
    bool first = true;
    client.OnCounted = [&] {
        if (std::exchange(first, false)) {
            ASSERT_TRUE(client.Stream.ExpireAndWait());
        }
    };
    int answer = 0;
    client.Stream.OnWrite = [&](const std::string&) {
        ASSERT_TRUE(
            client.Stream.DeliverAndWait("own=" + std::to_string(++answer) + "\n\r" + std::string(OkTerminator)));
    };
    const auto one = RunCommand(client, "first");
    EXPECT_FALSE(one.timedOut);
    EXPECT_EQ(one.lines, (std::vector<std::string>{"own=1", "error id=0 msg=ok"}));
    const auto two = RunCommand(client, "second");
    EXPECT_EQ(two.lines, (std::vector<std::string>{"own=2", "error id=0 msg=ok"}));
}

// A line sent without waiting is still answered by the server; that answer must not become the
// reply of the next command, whether it arrives before or after that command went out.
TEST(HandOver, TheReplyOfALineSentWithoutWaitingIsDropped) {
    for (const bool lateAnswer : {false, true}) {
        SCOPED_TRACE(lateAnswer ? "answered after the next command" : "answered at once");
        THookedClient client;
        std::string held;
        client.Stream.OnWrite = [&](const std::string& line) {
            if (line.empty()) return;  // a bare line end: no answer
            if (line == "clientupdate") {
                if (lateAnswer) {
                    held = "own=0\n\r" + std::string(OkTerminator);
                } else {
                    ASSERT_TRUE(client.Stream.DeliverAndWait("own=0\n\r" + std::string(OkTerminator)));
                }
                return;
            }
            client.Stream.Deliver(held + "own=1\n\r" + std::string(OkTerminator));
        };
        client.SendCommand("clientupdate", false, true);
        client.SendEmptyLine();
        const auto next = RunCommand(client, "whoami");
        EXPECT_EQ(next.lines, (std::vector<std::string>{"own=1", "error id=0 msg=ok"}));
        EXPECT_EQ(client.Stream.Written(), (std::vector<std::string>{"clientupdate\n\r", "\n\r", "whoami\n\r"}));
    }
}

// Thousands of commands while the stream throws in stray error lines and expired polls at
// random points: before the count, between the count and the write, after the reply. Each
// command ends within its limit with its own reply or a stray line that came after it counted
// as sent; never with the reply of another command, never with a time-out (no silence follows a
// write here), and never hangs.
TEST(HandOver, StressWithStrayLinesAndExpiredPolls) {
    constexpr int Commands = 3000;
    constexpr auto Limit = 2s;  // each command's bound; every wait here is far shorter
    THookedClient client(20);
    client.SetReadTimeout(-1);  // a time-out comes only where the stream lets a poll expire
    std::mt19937 random(20261215);
    bool windowStray = false;
    std::int64_t seq = 0;
    client.OnCounted = [&] {
        switch (random() % 8) {
            case 0:  // a stray line between the count and the write
                windowStray = true;
                ASSERT_TRUE(client.Stream.DeliverAndWait(Stray));
                break;
            case 1:  // silence between the count and the write: not counted, no time-out
                client.SetReadTimeout(0);
                ASSERT_TRUE(client.Stream.ExpireAndWait());
                client.SetReadTimeout(-1);
                break;
        }
    };
    client.Stream.OnWrite = [&](const std::string& line) {
        const std::string reply = "seq=" + line.substr(line.find('=') + 1) + "\n\r" + std::string(OkTerminator);
        if (windowStray) {
            // Its reply is handled before the next command counts, so that it cannot answer that one.
            ASSERT_TRUE(client.Stream.DeliverAndWait(reply));
        } else if (random() % 4 == 0) {
            // A stray line right behind the reply.
            client.Stream.Deliver(reply + std::string(Stray));
        } else {
            client.Stream.Deliver(reply);
        }
    };
    int strays = 0;
    for (seq = 1; seq <= Commands; ++seq) {
        windowStray = false;
        if (random() % 16 == 0) {
            ASSERT_TRUE(client.Stream.DeliverAndWait(Stray));  // before the count
        }
        const auto outcome = RunCommand(client, "echo seq=" + std::to_string(seq));
        ASSERT_LT(outcome.took, Limit) << "command " << seq;
        ASSERT_FALSE(outcome.timedOut) << "command " << seq << " timed out without cause";
        const std::vector<std::string> own{"seq=" + std::to_string(seq), "error id=0 msg=ok"};
        if (outcome.lines == own) continue;
        // Stray lines read before the count are dropped; one completed after it cannot be told
        // from an answer, so it may answer the command whose window it came in, and that one's
        // own reply is then dropped.
        ASSERT_EQ(outcome.lines, std::vector<std::string>{"error id=0 msg=stray"}) << "command " << seq;
        ASSERT_TRUE(windowStray) << "command " << seq << " took a stray line read before it";
        ++strays;
    }
    std::cout << Commands << " commands: " << strays << " answered by a stray line\n";
}

}  // namespace
}  // namespace quorin

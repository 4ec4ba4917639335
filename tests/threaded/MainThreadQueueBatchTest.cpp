// Batches in the main-thread queue: one entry for many calls of a lane, bounded call by call,
// in order with the single calls around them, and kept at the front when a call of theirs raises.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "threaded/MainThreadQueue.h"

namespace quorin {
namespace main_thread_queue_batch_test {

// Calls that append their names to a log; the one named `raising` raises when it runs.
class TLoggingBatch final : public TQueuedBatch {
public:
    TLoggingBatch(std::vector<std::string>& log, std::vector<std::string> names, std::string raising = {})
        : log_(log), names_(std::move(names)), raising_(std::move(raising)) {}

    std::size_t Size() const override { return names_.size() - first_; }
    void DropOldest() override { ++first_; }
    void Run() override {
        while (first_ < names_.size()) {
            const std::string& name = names_[first_++];
            log_.push_back(name);
            if (name == raising_) throw std::runtime_error(name);
        }
    }
    void Spent(std::unique_ptr<TQueuedBatch> self) override {
        log_.push_back("spent");
        self.reset();
    }

private:
    std::vector<std::string>& log_;
    std::vector<std::string> names_;
    std::string raising_;
    std::size_t first_ = 0;
};

void DrainQueue() {
    while (CheckSynchronize()) {
    }
}

TEST(MainThreadQueueBatch, KeepsTheOrderAmongSingleCallsAndOtherLanesAndIsHandedBackWhenRun) {
    DrainQueue();
    std::vector<std::string> log;
    const auto first = NewQueueLane(), second = NewQueueLane();
    QueueToMainThread([&] { log.push_back("single a"); });
    QueueToMainThread(std::make_unique<TLoggingBatch>(log, std::vector<std::string>{"1", "2"}), first, 0);
    QueueToMainThread([&] { log.push_back("second x"); }, second, 0);
    QueueToMainThread(std::make_unique<TLoggingBatch>(log, std::vector<std::string>{"3"}), first, 0);
    QueueToMainThread(std::make_unique<TLoggingBatch>(log, std::vector<std::string>{}), first, 0);  // not queued
    QueueToMainThread([&] { log.push_back("single b"); });
    DrainQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"single a", "1", "2", "spent", "second x", "3", "spent", "single b"}));
    EXPECT_EQ(DroppedFromLane(*first), 0u);
}

// The bound counts calls, not entries: what is dropped is what queuing the calls one by one
// would have dropped, the oldest of the lane first, from amid a batch too.
TEST(MainThreadQueueBatch, ABoundDropsTheOldestCallsOfTheLaneWhetherAloneOrInABatch) {
    struct TStep {
        std::vector<std::string> calls;  // one name: a single call; more: a batch
        bool otherLane = false;
    };
    struct TCase {
        const char* what;
        std::size_t bound;
        std::vector<TStep> steps;
        std::vector<std::string> delivered;
        std::uint64_t dropped;
    };
    const std::vector<TCase> cases = {
        {"no bound", 0, {{{"1", "2", "3"}}, {{"4"}}}, {"1", "2", "3", "4"}, 0},
        {"within the bound", 4, {{{"1", "2"}}, {{"3", "4"}}}, {"1", "2", "3", "4"}, 0},
        {"the front of an earlier batch", 4, {{{"1", "2", "3"}}, {{"4"}}, {{"5", "6"}}}, {"3", "4", "5", "6"}, 2},
        {"a whole earlier batch and a single call", 2, {{{"1", "2"}}, {{"3"}}, {{"4", "5"}}}, {"4", "5"}, 3},
        {"the front of a batch beyond the bound", 2, {{{"1"}}, {{"2", "3", "4", "5"}}}, {"4", "5"}, 3},
        {"not another lane's", 2, {{{"1", "2"}}, {{"x"}, true}, {{"3"}}}, {"2", "x", "3"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        DrainQueue();
        std::vector<std::string> log;
        const auto lane = NewQueueLane(), other = NewQueueLane();
        for (const TStep& step : c.steps) {
            const auto& target = step.otherLane ? other : lane;
            if (step.calls.size() == 1) {
                QueueToMainThread([&log, name = step.calls[0]] { log.push_back(name); }, target, c.bound);
            } else {
                QueueToMainThread(std::make_unique<TLoggingBatch>(log, step.calls), target, c.bound);
            }
        }
        EXPECT_EQ(DroppedFromLane(*lane), c.dropped);
        EXPECT_EQ(DroppedFromLane(*other), 0u);
        DrainQueue();
        std::erase(log, "spent");
        EXPECT_EQ(log, c.delivered);
    }
}

// A raising call is gone with its exception; the calls after it stay the oldest of the queue
// and of their lane, and count for its bound until they run.
TEST(MainThreadQueueBatch, TheCallsAfterOneThatRaisesStayAtTheFront) {
    DrainQueue();
    std::vector<std::string> log;
    const auto lane = NewQueueLane();
    QueueToMainThread(std::make_unique<TLoggingBatch>(log, std::vector<std::string>{"1", "2", "3", "4"}, "2"), lane, 0);
    QueueToMainThread([&] { log.push_back("after"); });
    EXPECT_THROW(CheckSynchronize(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
    // "3" and "4" wait: with a bound of 3, two more calls drop "3" only.
    QueueToMainThread(std::make_unique<TLoggingBatch>(log, std::vector<std::string>{"5", "6"}), lane, 3);
    EXPECT_EQ(DroppedFromLane(*lane), 1u);
    log.clear();
    DrainQueue();
    EXPECT_EQ(log, (std::vector<std::string>{"4", "spent", "after", "5", "6", "spent"}));
}

}  // namespace main_thread_queue_batch_test
}  // namespace quorin

#include "MainThreadQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>

namespace quorin {

namespace {

struct TEntry {
    std::function<void()> call;
    std::uint64_t number;              // in the order queued
    std::shared_ptr<TQueueLane> lane;  // null for a call of no lane
};

}  // namespace

struct TQueueLane {
    // The lane's waiting entries, oldest first; guarded by the queue's mutex.
    std::deque<std::list<TEntry>::iterator> waiting;
    std::atomic<std::uint64_t> dropped{0};
};

namespace {

struct TQueue {
    std::mutex mutex;  // guards every field below and the lanes' waiting entries
    std::condition_variable queued;
    // A list, so that a lane's oldest entry leaves from amid the others in constant time.
    std::list<TEntry> calls;
    std::uint64_t nextNumber = 0;
};

TQueue& Queue() {
    static TQueue queue;
    return queue;
}

}  // namespace

std::shared_ptr<TQueueLane> NewQueueLane() { return std::make_shared<TQueueLane>(); }

std::uint64_t DroppedFromLane(const TQueueLane& lane) { return lane.dropped; }

void CountDropped(TQueueLane& lane) { ++lane.dropped; }

void QueueToMainThread(std::function<void()> call) { QueueToMainThread(std::move(call), nullptr, 0); }

void QueueToMainThread(std::function<void()> call, const std::shared_ptr<TQueueLane>& lane, std::size_t bound) {
    TQueue& queue = Queue();
    bool first;  // a waiter waits for the queue to hold a call: only the first call can wake one
    {
        const std::lock_guard lock(queue.mutex);
        if (lane && bound > 0) {
            while (lane->waiting.size() >= bound) {
                queue.calls.erase(lane->waiting.front());
                lane->waiting.pop_front();
                ++lane->dropped;
            }
        }
        first = queue.calls.empty();
        queue.calls.push_back({std::move(call), queue.nextNumber++, lane});
        if (lane) {
            try {
                lane->waiting.push_back(std::prev(queue.calls.end()));
            } catch (...) {
                queue.calls.pop_back();  // a call in the queue is always among its lane's
                throw;
            }
        }
    }
    if (first) queue.queued.notify_one();
}

bool CheckSynchronize(int timeoutMs) {
    TQueue& queue = Queue();
    std::uint64_t end;  // calls queued from here on wait for the next check
    {
        std::unique_lock lock(queue.mutex);
        if (timeoutMs > 0)
            queue.queued.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue.calls.empty(); });
        end = queue.nextNumber;
    }
    bool ran = false;
    for (;;) {
        std::function<void()> call;
        std::shared_ptr<TQueueLane> lane;  // released after the lock
        {
            const std::lock_guard lock(queue.mutex);
            if (queue.calls.empty() || queue.calls.front().number >= end) break;
            TEntry& entry = queue.calls.front();
            call = std::move(entry.call);
            lane = std::move(entry.lane);
            if (lane) lane->waiting.pop_front();  // the lane's oldest is the queue's oldest of the lane
            queue.calls.pop_front();
        }
        ran = true;
        call();
    }
    return ran;
}

}  // namespace quorin

#include "MainThreadQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <utility>

namespace quorin {

namespace {

struct TEntry {
    std::function<void()> call;           // a single call, or:
    std::unique_ptr<TQueuedBatch> batch;  // the calls of a batch
    std::uint64_t number;                 // in the order queued
    std::shared_ptr<TQueueLane> lane;     // null for a call of no lane
};

}  // namespace

struct TQueueLane {
    // The lane's waiting entries, oldest first; guarded by the queue's mutex.
    std::deque<std::list<TEntry>::iterator> waiting;
    std::size_t waitingCalls = 0;  // in those entries (a batch holds several)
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

// A call's number of calls in the lane's bound.
std::size_t CallsIn(const TEntry& entry) { return entry.batch ? entry.batch->Size() : 1; }

// Drops the lane's oldest waiting calls (and counts them) until `room` more fit within `bound`.
void MakeRoom(TQueue& queue, TQueueLane& lane, std::size_t bound, std::size_t room) {
    while (!lane.waiting.empty() && lane.waitingCalls + room > bound) {
        TEntry& oldest = *lane.waiting.front();
        if (CallsIn(oldest) > 1) {
            oldest.batch->DropOldest();
        } else {
            queue.calls.erase(lane.waiting.front());
            lane.waiting.pop_front();
        }
        --lane.waitingCalls;
        ++lane.dropped;
    }
}

// Queues the entry (its number not set yet); returns whether the queue was empty before.
bool Push(TQueue& queue, TEntry entry) {
    const bool first = queue.calls.empty();
    entry.number = queue.nextNumber++;
    const std::size_t calls = CallsIn(entry);
    queue.calls.push_back(std::move(entry));
    if (TQueueLane* lane = queue.calls.back().lane.get()) {
        try {
            lane->waiting.push_back(std::prev(queue.calls.end()));
        } catch (...) {
            queue.calls.pop_back();  // a call in the queue is always among its lane's
            throw;
        }
        lane->waitingCalls += calls;
    }
    return first;
}

// Puts an entry taken from the queue back at its front (it keeps its number); a rollback as in
// Push keeps it among its lane's entries or out of the queue.
void PushFront(TQueue& queue, TEntry entry) {
    const std::size_t calls = CallsIn(entry);
    queue.calls.push_front(std::move(entry));
    if (TQueueLane* lane = queue.calls.front().lane.get()) {
        try {
            lane->waiting.push_front(queue.calls.begin());
        } catch (...) {
            queue.calls.pop_front();
            throw;
        }
        lane->waitingCalls += calls;
    }
}

// The batch whose calls run on this thread now, if any: a CheckSynchronize called from one of
// them runs the rest of it first, so that a sender's calls keep their order.
thread_local TQueuedBatch* RunningBatch = nullptr;

// Runs the batch as this thread's RunningBatch.
void RunBatch(TQueuedBatch& batch) {
    TQueuedBatch* const outer = std::exchange(RunningBatch, &batch);
    try {
        batch.Run();
    } catch (...) {
        RunningBatch = outer;
        throw;
    }
    RunningBatch = outer;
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
        if (lane && bound > 0) MakeRoom(queue, *lane, bound, 1);
        first = Push(queue, TEntry{std::move(call), nullptr, 0, lane});
    }
    if (first) queue.queued.notify_one();
}

void QueueToMainThread(std::unique_ptr<TQueuedBatch> batch, const std::shared_ptr<TQueueLane>& lane,
                       std::size_t bound) {
    TQueue& queue = Queue();
    bool first;
    {
        const std::lock_guard lock(queue.mutex);
        if (bound > 0) {
            for (; batch->Size() > bound; ++lane->dropped) batch->DropOldest();
            MakeRoom(queue, *lane, bound, batch->Size());
        }
        if (batch->Size() == 0) return;
        first = Push(queue, TEntry{nullptr, std::move(batch), 0, lane});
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
    if (RunningBatch != nullptr && RunningBatch->Size() > 0) {
        RunBatch(*RunningBatch);
        ran = true;
    }
    for (;;) {
        TEntry entry;  // its lane released after the lock
        {
            const std::lock_guard lock(queue.mutex);
            if (queue.calls.empty() || queue.calls.front().number >= end) break;
            entry = std::move(queue.calls.front());
            queue.calls.pop_front();
            if (entry.lane) {
                entry.lane->waiting.pop_front();  // the lane's oldest is the queue's oldest of the lane
                entry.lane->waitingCalls -= CallsIn(entry);
            }
        }
        ran = true;
        if (!entry.batch) {
            entry.call();
            continue;
        }
        try {
            RunBatch(*entry.batch);
        } catch (...) {
            // The calls after the one that raised are still the oldest: back to the front.
            if (entry.batch->Size() > 0) {
                const std::lock_guard lock(queue.mutex);
                PushFront(queue, std::move(entry));
            }
            throw;
        }
        TQueuedBatch& batch = *entry.batch;
        batch.Spent(std::move(entry.batch));
    }
    return ran;
}

}  // namespace quorin

#include "MainThreadQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace quorin {
namespace {

struct TQueue {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::function<void()>> calls;
};

TQueue& Queue() {
    static TQueue queue;
    return queue;
}

}  // namespace

void QueueToMainThread(std::function<void()> call) {
    TQueue& queue = Queue();
    {
        const std::lock_guard lock(queue.mutex);
        queue.calls.push_back(std::move(call));
    }
    queue.queued.notify_one();
}

bool CheckSynchronize(int timeoutMs) {
    TQueue& queue = Queue();
    std::deque<std::function<void()>> due;
    {
        std::unique_lock lock(queue.mutex);
        if (timeoutMs > 0)
            queue.queued.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue.calls.empty(); });
        due.swap(queue.calls);
    }
    const bool ran = !due.empty();
    while (!due.empty()) {
        const std::function<void()> call = std::move(due.front());
        due.pop_front();
        try {
            call();
        } catch (...) {
            // Calls not yet run go back to the front of the queue for the next check.
            const std::lock_guard lock(queue.mutex);
            queue.calls.insert(queue.calls.begin(), std::make_move_iterator(due.begin()),
                               std::make_move_iterator(due.end()));
            throw;
        }
    }
    return ran;
}

}  // namespace quorin

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorin::testing {

// Counts calls made on another thread; a test waits for a count with a time limit.
class TCallCount {
public:
    void Add() {
        // Notified under the lock: a waiter that returns may destroy this at once.
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    bool WaitFor(int count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return count_ >= count; });
    }
    int Count() {
        const std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

}  // namespace quorin::testing

#pragma once

#include <condition_variable>
#include <mutex>

namespace quorin {

// A semaphore whose count is 0 or 1. Giving it back at count 1 fails and says so instead of
// raising the count. Waiters can be cancelled so that no wait outlives its owner.
class TBinarySemaphore {
public:
    // Takes the semaphore; false when cancelled.
    bool Acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return count_ == 1 || cancelled_; });
        if (cancelled_) return false;
        count_ = 0;
        return true;
    }
    // Takes the semaphore only when it is free now.
    bool TryAcquire() {
        const std::lock_guard lock(mutex_);
        if (count_ == 0 || cancelled_) return false;
        count_ = 0;
        return true;
    }
    // Gives the semaphore back; false (and no change) when its count is already 1.
    bool Release() {
        {
            const std::lock_guard lock(mutex_);
            if (count_ == 1) return false;
            count_ = 1;
        }
        available_.notify_one();
        return true;
    }
    // Wakes every waiter for good; later takes fail at once.
    void Cancel() {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        available_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    int count_ = 1;
    bool cancelled_ = false;
};

}  // namespace quorin

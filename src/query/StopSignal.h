#pragma once

// Internal to the library, not part of its interface: installed because Client.h holds a member of its type.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorin {

// Waits that end early, for good, once the signal is given: a client's destruction ends its
// pauses (back-off, flood waits) at once.
class TStopSignal {
public:
    // Waits for the time given; false when the signal came first (or had come before).
    template <class Rep, class Period>
    bool WaitFor(std::chrono::duration<Rep, Period> time) {
        std::unique_lock lock(mutex_);
        return !stopped_.wait_for(lock, time, [&] { return given_; });
    }
    void Give() {
        {
            const std::lock_guard lock(mutex_);
            given_ = true;
        }
        stopped_.notify_all();
    }
    bool Given() const {
        const std::lock_guard lock(mutex_);
        return given_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool given_ = false;
};

}  // namespace quorin

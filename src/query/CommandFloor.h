#pragma once

// Internal to the library, not part of its interface: installed because Client.h holds a member of its type.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorin {

// The right to run commands on a client, so that each command method runs whole (line out,
// reply in, record filled) before another thread's command starts. A thread takes it for the
// length of a send or of a command method (nested takes by the same thread count, so that a
// command that runs another one, such as the permission lookup of an error check or the lines of
// a reconnect, does not wait for itself) and gives it back on every way out (TFloorScope).
class TCommandFloor {
public:
    // Waits until the floor is free or held by this thread, and takes it; false once Close was
    // called.
    bool Take() {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return closed_ || owner_ == self || depth_ == 0; });
        if (closed_) return false;
        owner_ = self;
        ++depth_;
        return true;
    }
    // Ends one Take of this thread.
    void Give() {
        {
            const std::lock_guard lock(mutex_);
            if (owner_ != std::this_thread::get_id() || depth_ == 0) return;
            if (--depth_ > 0) return;
            owner_ = std::thread::id();
        }
        freed_.notify_one();
    }
    // Whether this thread holds the floor.
    bool HeldHere() const {
        const std::lock_guard lock(mutex_);
        return depth_ > 0 && owner_ == std::this_thread::get_id();
    }
    // Whether no thread runs a command now.
    bool Free() const {
        const std::lock_guard lock(mutex_);
        return depth_ == 0;
    }
    // Ends every wait for good: the client is being destroyed.
    void Close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        freed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    // Guarded by mutex_: the holding thread and its nested takes.
    std::thread::id owner_;
    int depth_ = 0;
    bool closed_ = false;
};

// Gives one Take of the floor back on the way out of a scope.
class TFloorScope {
public:
    explicit TFloorScope(TCommandFloor& floor) : floor_(floor) {}
    ~TFloorScope() { floor_.Give(); }
    TFloorScope(const TFloorScope&) = delete;
    TFloorScope& operator=(const TFloorScope&) = delete;

private:
    TCommandFloor& floor_;
};

}  // namespace quorin

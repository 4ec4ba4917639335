#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorin {

// The right to run commands on a client, so that each command method runs whole (line out,
// reply in, record filled, reply given back) before another thread's command starts.
//
// A thread takes it for the length of a send (Take, Give; nested takes by the same thread
// count), and keeps it past the send while the command method reads the reply (KeepForReply,
// EndReply). The floor is free when no send runs and no reply is kept. The holding thread may
// always take it again: a command that runs another one (the permission lookup of an error
// check, the lines of a reconnect) does not wait for itself, and a new command of the thread
// ends the reply it kept before.
class TCommandFloor {
public:
    // Waits until the floor is free or held by this thread, and takes it; false once Close was
    // called.
    bool Take() {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return closed_ || owner_ == self || Unheld(); });
        if (closed_) return false;
        owner_ = self;
        ++depth_;
        return true;
    }
    // Ends one Take of this thread.
    void Give() {
        Change([&] { --depth_; });
    }
    // The send that ends next leaves the floor taken: a command method reads its reply.
    void KeepForReply() {
        Change([&] { kept_ = true; });
    }
    // The kept reply has been read; does nothing when this thread keeps none.
    void EndReply() {
        Change([&] { kept_ = false; });
    }
    // Whether this thread keeps a reply.
    bool KeepsReply() const {
        const std::lock_guard lock(mutex_);
        return owner_ == std::this_thread::get_id() && kept_;
    }
    // Whether no thread runs a command now.
    bool Free() const {
        const std::lock_guard lock(mutex_);
        return Unheld();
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
    bool Unheld() const { return depth_ == 0 && !kept_; }

    // Applies a change of this thread's hold; wakes a waiter when the floor became free.
    template <class Edit>
    void Change(Edit edit) {
        bool freed;
        {
            const std::lock_guard lock(mutex_);
            if (owner_ != std::this_thread::get_id()) return;
            edit();
            freed = Unheld();
            if (freed) owner_ = std::thread::id();
        }
        if (freed) freed_.notify_one();
    }

    mutable std::mutex mutex_;
    std::condition_variable freed_;
    // Guarded by mutex_: the holding thread, its nested sends, whether it keeps a reply.
    std::thread::id owner_;
    int depth_ = 0;
    bool kept_ = false;
    bool closed_ = false;
};

// Takes the floor for one send and gives it back on every way out.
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

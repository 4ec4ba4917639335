#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace quorin {

// A thread that calls its run handler again and again until it is stopped or the handler asks
// to stop. The destructor stops it and waits for it to end.
class TLoopingThread {
public:
    // The handler returns false to end the loop.
    explicit TLoopingThread(std::function<bool()> run) : run_(std::move(run)) {}
    ~TLoopingThread() { StopAndJoin(); }
    TLoopingThread(const TLoopingThread&) = delete;
    TLoopingThread& operator=(const TLoopingThread&) = delete;

    void Start() {
        thread_ = std::thread([this] {
            while (!stopping_ && run_()) {
            }
        });
    }
    void Stop() { stopping_ = true; }
    bool Stopping() const { return stopping_; }
    void StopAndJoin() {
        Stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::function<bool()> run_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace quorin

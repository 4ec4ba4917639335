#pragma once

#include <atomic>
#include <thread>

#include "AtomicWait.h"

namespace quorin {

// A semaphore whose count is 0 or 1. Giving it back at count 1 fails and says so instead of
// raising the count. Waiters can be cancelled so that no wait outlives its owner.
//
// A take that finds the count at 0 first spins for a moment, since the give-back usually comes
// within microseconds (a reply on loopback), and only then sleeps: a sleep and its wake-up cost
// the waiter and the giver a system call each. The spin lets other threads run (on one CPU the
// giver may need it), and it is bounded in rounds.
class TBinarySemaphore {
public:
    // Takes the semaphore; false when cancelled.
    bool Acquire() {
        for (int round = 0; round < SpinRounds; ++round) {
            if (const int taken = TryTake(); taken != Busy) return taken == Taken;
            if (round < PauseRounds) {
                Pause();
            } else {
                std::this_thread::yield();
            }
        }
        for (;;) {
            const int state = state_.load(std::memory_order_acquire);
            if (state & Cancelled) return false;
            if (state & Available) {
                if (TryTake() == Taken) return true;
                continue;
            }
            platform::AtomicWait(state_, state);
        }
    }
    // Takes the semaphore only when it is free now.
    bool TryAcquire() { return TryTake() == Taken; }
    // Gives the semaphore back; false (and no change) when its count is already 1.
    bool Release() {
        int state = state_.load(std::memory_order_relaxed);
        do {
            if (state & Available) return false;
        } while (!state_.compare_exchange_weak(state, state | Available, std::memory_order_release,
                                               std::memory_order_relaxed));
        platform::AtomicNotifyOne(state_);
        return true;
    }
    // Wakes every waiter for good; later takes fail at once.
    void Cancel() {
        state_.fetch_or(Cancelled, std::memory_order_acq_rel);
        platform::AtomicNotifyAll(state_);
    }

private:
    static constexpr int Available = 1;  // the count
    static constexpr int Cancelled = 2;
    static constexpr int Taken = 0, Busy = 1, Refused = 2;
    static constexpr int PauseRounds = 64;
    static constexpr int SpinRounds = PauseRounds + 16;

    // Taken, Busy (count 0) or Refused (cancelled).
    int TryTake() {
        int state = state_.load(std::memory_order_acquire);
        while (!(state & Cancelled)) {
            if (!(state & Available)) return Busy;
            if (state_.compare_exchange_weak(state, state & ~Available, std::memory_order_acquire,
                                             std::memory_order_acquire))
                return Taken;
        }
        return Refused;
    }

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::atomic<int> state_{Available};
};

}  // namespace quorin

#pragma once

#include <atomic>

// Waiting for an atomic int to change, and waking its waiters. std::atomic's own wait and notify,
// but on Windows the system's WaitOnAddress (AtomicWaitWindows.cpp): GCC 12's libstdc++ for
// mingw-w64 has no futex-like wait there and falls back to a condition variable that can miss a
// notify coming between its look at the value and its wait, leaving the waiter asleep for good.
namespace quorin::platform {

#ifdef _WIN32
void AtomicWait(const std::atomic<int>& value, int old);
void AtomicNotifyOne(std::atomic<int>& value);
void AtomicNotifyAll(std::atomic<int>& value);
#else
inline void AtomicWait(const std::atomic<int>& value, int old) { value.wait(old, std::memory_order_acquire); }
inline void AtomicNotifyOne(std::atomic<int>& value) { value.notify_one(); }
inline void AtomicNotifyAll(std::atomic<int>& value) { value.notify_all(); }
#endif

}  // namespace quorin::platform

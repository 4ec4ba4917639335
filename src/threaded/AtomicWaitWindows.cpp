// AtomicWait.h on Windows: WaitOnAddress and WakeByAddress (Windows 8 or later).
#include <windows.h>
// needs windows.h before it
#include <synchapi.h>

#include "AtomicWait.h"

namespace quorin::platform {
namespace {

// The int behind the atomic: std::atomic<int> is lock-free and holds just the int.
volatile void* Address(const std::atomic<int>& value) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    return const_cast<std::atomic<int>*>(&value);
}

}  // namespace

void AtomicWait(const std::atomic<int>& value, int old) {
    // Returns at once when the value differs from old; may also return without a change, which
    // the caller's loop takes for one.
    WaitOnAddress(Address(value), &old, sizeof old, INFINITE);
}

void AtomicNotifyOne(std::atomic<int>& value) { WakeByAddressSingle(const_cast<void*>(Address(value))); }

void AtomicNotifyAll(std::atomic<int>& value) { WakeByAddressAll(const_cast<void*>(Address(value))); }

}  // namespace quorin::platform

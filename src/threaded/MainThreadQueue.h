#pragma once

// Internal to the library, not part of its interface: installed because QuorinTS3P.h holds a member of its type.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace quorin {

// The calls of one sender (a client's notifications) among those waiting in the main-thread
// queue, so that they can be bounded without touching the calls of others.
struct TQueueLane;
std::shared_ptr<TQueueLane> NewQueueLane();
// The calls of the lane dropped so far because its bound was reached. Safe from any thread.
std::uint64_t DroppedFromLane(const TQueueLane& lane);
// Counts a call of the lane that its sender dropped before it was queued (held back and bounded
// elsewhere). Safe from any thread.
void CountDropped(TQueueLane& lane);

// Queues a call to run on the main thread, the thread that calls CheckSynchronize. Does not wait.
void QueueToMainThread(std::function<void()> call);
// The same for a call of `lane`. With `bound` greater than 0, when `bound` calls of the lane are
// waiting already, the oldest of them are dropped (and counted) to make room. The calls keep
// their order in the queue, among themselves and with every other call.
void QueueToMainThread(std::function<void()> call, const std::shared_ptr<TQueueLane>& lane, std::size_t bound);

// Runs, on the calling thread, the calls queued so far, oldest first, waiting up to timeoutMs for
// the first; returns whether any ran. Each call leaves the queue before it runs, and no lock is
// held while it runs (it may queue calls, or send commands whose notifications are queued); a
// call that raises is gone when its exception propagates.
bool CheckSynchronize(int timeoutMs = 0);

}  // namespace quorin

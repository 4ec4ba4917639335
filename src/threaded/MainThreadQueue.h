#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "MainThread.h"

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

// QueueToMainThread for a call of `lane`. With `bound` greater than 0, when `bound` calls of the lane are
// waiting already, the oldest of them are dropped (and counted) to make room. The calls keep
// their order in the queue, among themselves and with every other call.
void QueueToMainThread(std::function<void()> call, const std::shared_ptr<TQueueLane>& lane, std::size_t bound);

/// Calls of one lane queued as one entry of the queue (e.g. the notifications of one read): they
/// run one after the other within one turn of CheckSynchronize, and the lane's bound counts each
/// of them as a call of its own.
class TQueuedBatch {
public:
    virtual ~TQueuedBatch() = default;
    /// @return the calls still in the batch (neither run nor dropped).
    virtual std::size_t Size() const = 0;
    /// Drops the oldest call still in the batch; only called while Size() > 0.
    virtual void DropOldest() = 0;
    /// Runs the calls still in the batch, oldest first. Each leaves the batch before it runs, so
    /// that when one raises, the batch holds exactly the calls after it.
    virtual void Run() = 0;
    /// Takes the batch once it ran to its end (by default: destroys it), e.g. to hand it back
    /// to the thread that filled it, which frees or reuses its memory more cheaply.
    /// @param self this batch
    virtual void Spent(std::unique_ptr<TQueuedBatch> self) { self.reset(); }
};

/// Queues the calls of `batch` as one entry of `lane`, behind every call queued before. Bounded
/// as if its calls were queued one by one: with `bound` greater than 0, the oldest calls of the
/// lane (those of this batch too) are dropped and counted until at most `bound` wait. When a call
/// of the batch raises in CheckSynchronize, the calls after it stay at the front of the queue.
/// @param batch calls of the lane; an empty one is not queued
/// @param lane the sender the calls count for (not null)
/// @param bound the most calls of the lane that may wait; 0: no bound
void QueueToMainThread(std::unique_ptr<TQueuedBatch> batch, const std::shared_ptr<TQueueLane>& lane, std::size_t bound);

}  // namespace quorin

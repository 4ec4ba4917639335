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

}  // namespace quorin

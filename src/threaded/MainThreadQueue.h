#pragma once

#include <functional>

namespace quorin {

// Queues a call to run on the main thread, the thread that calls CheckSynchronize. Does not wait.
void QueueToMainThread(std::function<void()> call);

// Runs, on the calling thread, the calls queued so far, waiting up to timeoutMs for the first;
// returns whether any ran. A call that raises is removed before its exception propagates.
bool CheckSynchronize(int timeoutMs = 0);

}  // namespace quorin

#pragma once

#include <functional>

namespace quorin {

/// Queues a call to run on the main thread, the thread that calls CheckSynchronize. Does not
/// wait. Safe from any thread.
/// @param call what to run; an exception it raises comes out of the CheckSynchronize that runs it.
void QueueToMainThread(std::function<void()> call);

/// Runs, on the calling thread, the calls queued so far (the threaded clients' notifications,
/// OnConnected and OnReconnected among them), oldest first. Each call leaves the queue before it
/// runs, and no lock is held while it runs: it may queue calls, or send commands whose
/// notifications are queued. The program's main loop calls it; one thread should.
/// @param timeoutMs how long to wait for the first call, in milliseconds; 0: not at all.
/// @return whether any call ran.
/// @throws whatever a call raises; that call is gone, the others stay queued.
bool CheckSynchronize(int timeoutMs = 0);

}  // namespace quorin

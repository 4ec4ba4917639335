#pragma once

// The request to stop a server process: SIGINT or SIGTERM on POSIX systems (StopRequest.cpp),
// Ctrl+C, Ctrl+Break or the console closing on Windows (StopRequestWindows.cpp).
namespace quorin::sim {

// Takes stop requests away from their default handling (ending the process at once). Called
// before the first thread starts, so that only WaitForStopRequest receives them.
void CatchStopRequests();

// Blocks until a stop request arrives.
void WaitForStopRequest();

}  // namespace quorin::sim

#include <windows.h>

#include "StopRequest.h"

namespace quorin::sim {
namespace {

// Set by the console's control handler, which runs on a thread of its own.
HANDLE stopEvent = nullptr;

BOOL WINAPI OnConsoleStop(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}

}  // namespace

void CatchStopRequests() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

void WaitForStopRequest() { WaitForSingleObject(stopEvent, INFINITE); }

}  // namespace quorin::sim

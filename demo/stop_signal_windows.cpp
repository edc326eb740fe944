/*
 * Stops the demo on console events such as Ctrl+C. The handler sets an event that WaitForStop
 * blocks on.
 */
#include <windows.h>

#include "demo/stop_signal.h"

namespace lodexa::demo {
namespace {

HANDLE StopEvent() {
    // Manual-reset, so once set it stays set, and a stop asked for before the wait begins is not
    // lost.
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
    ::SetEvent(StopEvent());
    return TRUE;
}

}  // namespace

void PrepareForStop() {
    StopEvent();
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void WaitForStop() {
    ::WaitForSingleObject(StopEvent(), INFINITE);
}

}  // namespace lodexa::demo

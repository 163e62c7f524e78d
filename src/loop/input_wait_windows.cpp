#include "loop/input_wait.hpp"

#include "loop/wake.hpp"
#include "loop/wake_event_windows.hpp"

#include <windows.h>

namespace {

// Without an event to wake it, the sleep looks at the notes this often: slower, never deaf.
constexpr int FALLBACK_WAIT_MS = 100;

} // namespace

// The console input handle is signalled while it holds events of any kind (a key's release, a
// focus change too): the back end's read then gives nothing for those, and the loop sleeps again.
Wake input_wait(InputHandle input, int timeout_ms) {
    const HANDLE wake = static_cast<HANDLE>(wake_event());
    if (wake == nullptr && (timeout_ms < 0 || timeout_ms > FALLBACK_WAIT_MS)) {
        timeout_ms = FALLBACK_WAIT_MS;
    }
    // The wake-up first: when both are set, the lowest index is the one reported, and an end
    // request must end the program before it reads another key.
    HANDLE handles[2] = {wake, reinterpret_cast<HANDLE>(input)};
    const DWORD first = wake != nullptr ? 0 : 1;
    const DWORD count = 2 - first;
    const DWORD limit = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    const DWORD result = WaitForMultipleObjects(count, handles + first, FALSE, limit);
    if (result == WAIT_TIMEOUT) {
        return Wake::Quiet;
    }
    if (result == WAIT_OBJECT_0 && wake != nullptr) {
        wake_drain();
        return Wake::Signal;
    }
    if (result == WAIT_OBJECT_0 + count - 1) {
        return Wake::Input;
    }
    // WAIT_FAILED: the input handle is no longer one (the console went away); the read tells.
    return Wake::Input;
}

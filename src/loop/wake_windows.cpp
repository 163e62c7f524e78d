// The notes of wake.hpp on Windows: an event stands for the pipe. A note can come from the
// console's control handler, which runs on a thread of its own, so the flags are atomic.
#include "loop/wake.hpp"
#include "loop/wake_event_windows.hpp"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<int> end_request{0};
std::atomic<bool> resumed{false};
std::atomic<bool> resized{false};
std::atomic<HANDLE> event{nullptr};

void wake_reader() {
    if (const HANDLE e = event.load()) {
        SetEvent(e);
    }
}

} // namespace

bool wake_open() {
    end_request = 0;
    resumed = false;
    resized = false;
    if (event.load() != nullptr) {
        return true;
    }
    // Manual reset: set stays set until the sleep has seen it, however many notes came.
    event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event.load() != nullptr;
}

void wake_close() {
    if (const HANDLE e = event.exchange(nullptr)) {
        CloseHandle(e);
    }
}

void* wake_event() {
    return event.load();
}

// The POSIX pipe's read end; there is none here.
int wake_fd() {
    return -1;
}

void wake_drain() {
    if (const HANDLE e = event.load()) {
        ResetEvent(e);
    }
}

void wake_note_end(int signal) {
    int none = 0;
    end_request.compare_exchange_strong(none, signal);
    wake_reader();
}

void wake_note_resumed() {
    resumed = true;
    wake_reader();
}

void wake_note_resized() {
    resized = true;
    wake_reader();
}

int wake_end_request() {
    return end_request;
}

bool wake_take_resumed() {
    return resumed.exchange(false);
}

bool wake_take_resized() {
    return resized.exchange(false);
}

#include "save/pending_temp.hpp"

#include "save/pending_commit_windows.hpp"

#include <array>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace {

// The console's end handler runs in a thread of its own, beside the save: the state says who
// may touch the name. Free: nothing pending, the saver may write a name. Writing: the saver is
// writing it. Noted: a whole name, which either may claim. Removing: the handler is removing it.
// Committing: the saver is renaming files into place, which the handler waits out.
enum State : int { Free, Writing, Noted, Removing, Committing };
std::atomic<int> state{Free};
// The longest the handler waits for a commit (two renames) before it gives up removing anything:
// the system ends the process some seconds after the event, and a file removed half way through
// the renames could be the only copy of either text.
constexpr ULONGLONG COMMIT_WAIT_MS = 500;
// The path in UTF-16, as the removal takes it: nothing is converted or allocated in the handler.
std::array<wchar_t, MAX_PATH * 4> pending_path{};

} // namespace

void note_pending_temp(int /*dir*/, const char* name) {
    forget_pending_temp();
    int expected = Free;
    if (!state.compare_exchange_strong(expected, Writing)) {
        return; // cannot happen: one save at a time, and forget left it free
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, name, -1, pending_path.data(),
                                          static_cast<int>(pending_path.size()));
    state.store(units > 0 ? Noted : Free); // a path too long is not kept
}

void forget_pending_temp() {
    for (;;) {
        int expected = Noted;
        if (state.compare_exchange_strong(expected, Free) || expected == Free) {
            return;
        }
        // The handler is removing the file: wait for it to be done with the name.
        SwitchToThread();
    }
}

void remove_pending_temp() {
    const ULONGLONG until = GetTickCount64() + COMMIT_WAIT_MS;
    for (;;) {
        int expected = Noted;
        if (state.compare_exchange_strong(expected, Removing)) {
            DeleteFileW(pending_path.data());
            state.store(Free);
            return;
        }
        if (expected != Committing || GetTickCount64() >= until) {
            return;
        }
        Sleep(1);
    }
}

bool begin_pending_commit() {
    for (;;) {
        int expected = Noted;
        if (state.compare_exchange_strong(expected, Committing)) {
            return true;
        }
        if (expected == Free) {
            // Nothing noted (a path too long to keep): the commit is guarded all the same.
            if (state.compare_exchange_strong(expected, Committing)) {
                return true;
            }
            continue;
        }
        // The handler is removing the file: the program is ending, and the file is gone.
        while (state.load() == Removing) {
            SwitchToThread();
        }
        return false;
    }
}

void end_pending_commit(const wchar_t* pending) {
    // The handler reads the path only once it has claimed a Noted state: while this is
    // Committing the path is the saver's alone.
    if (pending != nullptr && std::wcslen(pending) < pending_path.size()) {
        std::wcscpy(pending_path.data(), pending);
        state.store(Noted);
    } else {
        state.store(Free);
    }
}

#include "save/pending_temp.hpp"

#include <array>
#include <atomic>
#include <cstring>
#include <windows.h>

namespace {

// The console's end handler runs in a thread of its own, beside the save: the state says who
// may touch the name. Free: nothing pending, the saver may write a name. Writing: the saver is
// writing it. Noted: a whole name, which either may claim. Removing: the handler is removing it.
enum State : int { Free, Writing, Noted, Removing };
std::atomic<int> state{Free};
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
    int expected = Noted;
    if (state.compare_exchange_strong(expected, Removing)) {
        DeleteFileW(pending_path.data());
        state.store(Free);
    }
}

#include "script/save_signals_windows.hpp"
#include "script/save_signals.hpp"

#include "save/pending_temp.hpp"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <windows.h>

// The console calls its control handlers on a thread of its own, while the save goes on. A
// Ctrl+C or Ctrl+Break is held until the save is done and then ends the program as it would
// have at once. Closing the window, a log-off and a shutdown end the process when the handlers
// return, and the system waits for that only so long: the handler waits for the save's end up
// to a bound below the system's, and past it takes the save's temporary file away, so that the
// directory keeps the old file whole and no stray one beside it.

namespace {

// Below the five seconds Windows gives a console program to end after a close, a log-off or a
// shutdown.
constexpr DWORD END_WAIT_MS = 4000;

std::atomic<bool> interrupted{false};
// Set (signalled) whenever no save runs; made at the first save.
HANDLE no_save = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER old_filter = nullptr;
void (*old_abort)(int) = SIG_DFL;

// A fault (an access violation, a division by zero, ...) that nothing handles takes the save's
// temporary file away, then goes on to the system's report and end.
LONG WINAPI fault_during_save(EXCEPTION_POINTERS* fault) {
    remove_pending_temp();
    return old_filter != nullptr ? old_filter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT: the file goes, then the C library's own end of an abort.
extern "C" void abort_during_save(int signal) {
    remove_pending_temp();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

BOOL WINAPI end_request_during_save(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupted = true;
        return TRUE;
    }
    if (WaitForSingleObject(no_save, END_WAIT_MS) != WAIT_OBJECT_0) {
        remove_pending_temp();
    }
    return FALSE; // the next handler, at last the system's, ends the process
}

SaveSignals::SaveSignals() {
    if (no_save == nullptr) {
        no_save = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    ResetEvent(no_save);
    interrupted = false;
    old_filter = SetUnhandledExceptionFilter(fault_during_save);
    old_abort = std::signal(SIGABRT, abort_during_save);
    SetConsoleCtrlHandler(end_request_during_save, TRUE);
}

SaveSignals::~SaveSignals() {
    SetEvent(no_save);
    SetConsoleCtrlHandler(end_request_during_save, FALSE);
    std::signal(SIGABRT, old_abort);
    SetUnhandledExceptionFilter(old_filter);
    if (interrupted) {
        // As the system's own handler ends a program at Ctrl+C; exit, not ExitProcess, so that
        // what the program set up for its end (the console's code page) is put back.
        std::exit(static_cast<int>(STATUS_CONTROL_C_EXIT));
    }
}

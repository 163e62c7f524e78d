#include "console/terminal_signals.hpp"

#include <array>
#include <csignal>
#include <iterator>

namespace {

constexpr int TERMINATING_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// The first terminating signal, for the read loop to act on: a handler can do nothing more
// that is safe.
volatile std::sig_atomic_t pending_signal = 0;

void (*restore_on_crash)() = nullptr;

std::array<struct sigaction, std::size(TERMINATING_SIGNALS)> old_terminating{};
std::array<struct sigaction, std::size(CRASH_SIGNALS)> old_crash{};

void on_terminating_signal(int sig) {
    if (pending_signal == 0) {
        pending_signal = sig;
    }
}

void on_crash_signal(int sig) {
    // Best effort: the program is in an unknown state, but a terminal left raw and hidden is
    // worse than a second fault here, after which the default action (now in place) ends it.
    if (restore_on_crash != nullptr) {
        restore_on_crash();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void terminal_signals_install(void (*crash_restore)()) {
    pending_signal = 0;
    restore_on_crash = crash_restore;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read cut short by the signal returns, and the loop sees the flag sooner.
    action.sa_handler = on_terminating_signal;
    for (std::size_t i = 0; i < std::size(TERMINATING_SIGNALS); ++i) {
        sigaction(TERMINATING_SIGNALS[i], &action, &old_terminating[i]);
    }
    action.sa_handler = on_crash_signal;
    // The flags are int, SA_RESETHAND the sign bit of it.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) {
        sigaction(CRASH_SIGNALS[i], &action, &old_crash[i]);
    }
}

void terminal_signals_remove() {
    for (std::size_t i = 0; i < std::size(TERMINATING_SIGNALS); ++i) {
        sigaction(TERMINATING_SIGNALS[i], &old_terminating[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) {
        sigaction(CRASH_SIGNALS[i], &old_crash[i], nullptr);
    }
    restore_on_crash = nullptr;
}

int terminal_signal_pending() {
    return pending_signal;
}

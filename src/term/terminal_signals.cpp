#include "term/terminal_signals.hpp"

#include "term/signal_table.hpp"

#include <array>
#include <bitset>
#include <csignal>
#include <cstddef>

namespace {

// The first request to end, for the read loop to act on: a handler can do nothing more that is
// safe.
volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t resumed = 0;
// Cleared when the terminal is given back: a handler left in place of a default action then
// takes that action itself (see terminal_signals_remove).
volatile std::sig_atomic_t armed = 0;

void (*restore_on_crash)() = nullptr;

// The handlers of the caller's own that were replaced, to be put back. A program starts with
// every caught signal at its default (exec resets them), so there are few or none: a fixed table
// of them, rather than a whole struct sigaction for every signal, which would touch pages of
// memory at every start for nothing (bench/run's peak RSS figure).
struct SavedAction {
    int signal;
    struct sigaction action;
};
constexpr std::size_t SAVED_ACTIONS_MAX = 16;
std::array<SavedAction, SAVED_ACTIONS_MAX> saved_actions{};
std::size_t saved_count = 0;
// The signals given a handler of ours in place of their default action.
std::bitset<NSIG> replaced_default;

// A stack overflow (or a small `ulimit -s`) leaves no room on the program's own stack to run the
// fault handler: it gets one of its own. Its restore goes through ncurses and stdio, far more
// than the C library's minimum; the size is fixed, since glibc's SIGSTKSZ is a call now.
constexpr std::size_t FAULT_STACK_SIZE = std::size_t{64} * 1024;
alignas(16) std::array<char, FAULT_STACK_SIZE> fault_stack;
stack_t old_stack{};
bool stack_replaced = false;

// Puts the default action back and has it happen: for a fault of the hardware it comes again on
// return, one sent by kill or raise needs sending (it stays pending until the handler returns).
void take_default_action(int sig) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
}

void on_end_request(int sig) {
    if (armed == 0) {
        take_default_action(sig);
    } else if (pending_signal == 0) {
        pending_signal = sig;
    }
}

void on_resume(int /*sig*/) {
    resumed = 1; // a continue's default action has already happened
}

void on_fault(int sig) {
    // Best effort: the program is in an unknown state, but a terminal left raw and hidden is
    // worse than a second fault here, after which the default action (now in place) ends it.
    if (armed != 0 && restore_on_crash != nullptr) {
        restore_on_crash();
    }
    take_default_action(sig);
}

bool is_default(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool is_ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Gives sig the action, keeping what it replaces. A signal the program was started with ignored
// (nohup, a shell's background job, a driver that ignores SIGPIPE) stays ignored, as curses
// leaves it too: it cannot end the program, so it cannot leave the terminal broken either.
void replace(int sig, const struct sigaction& action) {
    struct sigaction old {};
    if (sigaction(sig, &action, &old) != 0) {
        return;
    }
    if (is_default(old)) {
        replaced_default.set(static_cast<std::size_t>(sig));
    } else if (is_ignored(old) || saved_count == saved_actions.size()) {
        sigaction(sig, &old, nullptr); // left as it was
    } else {
        saved_actions[saved_count++] = {sig, old};
    }
}

void use_fault_stack() {
    stack_t stack{};
    stack.ss_sp = fault_stack.data();
    stack.ss_size = fault_stack.size();
    stack_replaced = sigaltstack(&stack, &old_stack) == 0;
}

} // namespace

void terminal_signals_install(void (*crash_restore)()) {
    pending_signal = 0;
    resumed = 0;
    restore_on_crash = crash_restore;
    armed = 1;
    use_fault_stack();
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        switch (signal_kind(sig)) {
        case SignalKind::End:
            // No SA_RESTART: a read cut short by the signal returns, and the loop sees the flag
            // sooner.
            action.sa_handler = on_end_request;
            break;
        case SignalKind::Resume:
            action.sa_handler = on_resume;
            action.sa_flags = SA_RESTART; // a save goes on as if nothing happened
            break;
        case SignalKind::Fault:
            action.sa_handler = on_fault;
            // The flags are int, SA_RESETHAND the sign bit of it.
            action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
            break;
        case SignalKind::Ignore:
            action.sa_handler = SIG_IGN;
            break;
        case SignalKind::Default:
            continue;
        }
        replace(sig, action);
    }
}

// A handler that replaced a default action stays, disarmed, and takes that action itself:
// putting back each of some sixty signals costs a system call apiece at every exit, for a
// process that is about to end (bench/run's CPU time figure). An ignored signal has no handler
// to take the default action, and a caller's own handler is put back for real.
void terminal_signals_remove() {
    armed = 0;
    for (int sig = 1; sig < NSIG; ++sig) {
        const auto index = static_cast<std::size_t>(sig);
        if (replaced_default[index] && signal_kind(sig) == SignalKind::Ignore) {
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigemptyset(&fallback.sa_mask);
            sigaction(sig, &fallback, nullptr);
        }
    }
    replaced_default.reset();
    for (std::size_t i = 0; i < saved_count; ++i) {
        sigaction(saved_actions[i].signal, &saved_actions[i].action, nullptr);
    }
    saved_count = 0;
    if (stack_replaced) {
        sigaltstack(&old_stack, nullptr);
        stack_replaced = false;
    }
    restore_on_crash = nullptr;
}

int terminal_signal_pending() {
    return pending_signal;
}

bool terminal_signal_resumed() {
    if (resumed == 0) {
        return false;
    }
    resumed = 0;
    return true;
}

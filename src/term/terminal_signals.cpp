#include "term/terminal_signals.hpp"

#include "loop/wake.hpp"
#include "sys/platform.hpp"
#include "term/signal_table.hpp"

#include <array>
#include <bitset>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <unistd.h>

namespace {

// A request to end, a continue and a resize are only noted for the read loop (loop/wake.hpp),
// which acts on them: a handler can do nothing more that is safe.
// Set by the first fault: a second one, in the middle of the restore, only ends the process.
volatile std::sig_atomic_t fault_taken = 0;

void (*restore_on_crash)() = nullptr;
void (*cleanup_on_fault)() = nullptr;

// The handlers of the caller's own that were replaced, to be put back. A program starts with
// every caught signal at its default (exec resets them), so there are few or none: a fixed table
// of them, and one bit for each signal that had its default, rather than a whole struct
// sigaction for every signal.
struct SavedAction {
    int signal;
    struct sigaction action;
};
constexpr std::size_t SAVED_ACTIONS_MAX = 16;
std::array<SavedAction, SAVED_ACTIONS_MAX> saved_actions{};
std::size_t saved_count = 0;
// The signals given a handler of ours (or ignored) in place of their default action.
std::bitset<NSIG> replaced_default;

// The C library keeps its first real-time signals (32 and 33 on Linux) for its threads: its
// sigaction refuses them, though anyone may send them and their default action ends the process.
// The kernel takes a handler for them all the same, where the system lets a program reach it
// (kernel_signal_action). A program of one thread never has the C library send them, so they get
// the action of another request to end, copied as the kernel holds it (with the return path the
// C library gave it), and their old action back at the end.
using KernelAction = KernelSignalAction;
constexpr int LIBRARY_SIGNALS = 2;
std::array<KernelAction, LIBRARY_SIGNALS> library_old{};
std::array<bool, LIBRARY_SIGNALS> library_replaced{};
// A request to end that now has our handler, whose kernel action the library's signals copy.
int end_model = 0;

bool kernel_action(int sig, const KernelAction* action, KernelAction* old) {
    return kernel_signal_action(sig, action, old);
}

bool kernel_action_is_ignore(const KernelAction& action) {
    void (*handler)(int) = nullptr;
    std::memcpy(&handler, action.bytes.data(), sizeof handler);
    return handler == SIG_IGN;
}

bool is_library_signal(int sig) {
    return sig >= FIRST_REAL_TIME_SIGNAL && sig < SIGRTMIN &&
           sig - FIRST_REAL_TIME_SIGNAL < LIBRARY_SIGNALS;
}

// A stack overflow (or a small `ulimit -s`) leaves no room on the program's own stack to run the
// fault handler: it gets one of its own. The size is fixed, since glibc's SIGSTKSZ is a call now;
// pages of it the handler never reaches are never made resident.
constexpr std::size_t FAULT_STACK_SIZE = std::size_t{64} * 1024;
std::array<char, FAULT_STACK_SIZE> fault_stack;
stack_t old_stack{};
bool stack_replaced = false;

// The signal mask the program was started with, given back at the end.
sigset_t old_mask{};
bool mask_replaced = false;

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
    wake_note_end(sig);
}

void on_resume(int /*sig*/) {
    wake_note_resumed(); // a continue's default action has already happened
}

// The resize is the read loop's, outside the table (where SIGWINCH keeps its default: left alone,
// it ends nothing). Taken before newterm, so that ncurses, which only catches a signal still at
// its default, leaves it alone.
struct sigaction replaced_resize_action {};
bool resize_taken = false;

void on_resize(int /*sig*/) {
    wake_note_resized();
}

void take_resize() {
    struct sigaction action {};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a save's reads and writes go on through a resize
    resize_taken = sigaction(SIGWINCH, &action, &replaced_resize_action) == 0;
}

void give_resize_back() {
    if (resize_taken) {
        sigaction(SIGWINCH, &replaced_resize_action, nullptr);
        resize_taken = false;
    }
}

// Only what is safe in a signal handler: the program is in an unknown state, perhaps in the
// middle of the output library or the allocator. Once the restore has run (or a second fault cut
// it short), the default action ends the process by this same signal.
void on_fault(int sig) {
    if (fault_taken == 0) {
        fault_taken = 1;
        if (cleanup_on_fault != nullptr) {
            cleanup_on_fault();
        }
        if (restore_on_crash != nullptr) {
            restore_on_crash();
        }
    }
    take_default_action(sig);
}

bool is_default(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool is_ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// The C library's signal sig gets the kernel action of end_model, unless it was ignored.
void replace_library_signal(int sig) {
    if (end_model == 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(sig - FIRST_REAL_TIME_SIGNAL);
    KernelAction action;
    KernelAction& old = library_old[index];
    if (!kernel_action(end_model, nullptr, &action) || !kernel_action(sig, &action, &old)) {
        return;
    }
    if (kernel_action_is_ignore(old)) {
        kernel_action(sig, &old, nullptr); // left as it was
    } else {
        library_replaced[index] = true;
    }
}

// Gives sig the action, keeping what it replaces. A request to end that the program was started
// with ignored (nohup, a shell's background job, a driver that ignores SIGPIPE) stays ignored, as
// curses leaves it too: it cannot end the program, so it cannot leave the terminal broken either.
// A fault or a continue takes our handler all the same: the kernel ends the process on a fault
// of the hardware whether the signal is ignored or not, and only the handler gives the terminal
// back first.
void replace(int sig, SignalKind kind, const struct sigaction& action) {
    if (is_library_signal(sig)) {
        replace_library_signal(sig);
        return;
    }
    struct sigaction old {};
    if (sigaction(sig, &action, &old) != 0) {
        return;
    }
    const bool kept_ignored =
        is_ignored(old) && kind != SignalKind::Fault && kind != SignalKind::Resume;
    if (is_default(old)) {
        replaced_default.set(static_cast<std::size_t>(sig));
    } else if (kept_ignored || saved_count == saved_actions.size()) {
        sigaction(sig, &old, nullptr); // left as it was
        return;
    } else {
        saved_actions[saved_count++] = {sig, old};
    }
    if (action.sa_handler == on_end_request && end_model == 0) {
        end_model = sig;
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
    fault_taken = 0;
    restore_on_crash = crash_restore;
    end_model = 0;
    wake_open(); // without a pipe the read loop looks at the notes now and then instead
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
        replace(sig, signal_kind(sig), action);
    }
    take_resize();
    // Last, once every handler is in place: a signal the program was started with blocked (tmux
    // can start a pane so) would otherwise never reach its handler, and a blocked fault of the
    // hardware kills the process without it. Any that came in meanwhile arrives now.
    sigset_t none;
    sigemptyset(&none);
    mask_replaced = sigprocmask(SIG_SETMASK, &none, &old_mask) == 0;
}

void terminal_signals_on_fault(void (*cleanup)()) {
    cleanup_on_fault = cleanup;
}

void terminal_signals_remove() {
    // First, so that no signal reaches a handler of ours while the old actions go back.
    if (mask_replaced) {
        sigprocmask(SIG_SETMASK, &old_mask, nullptr);
        mask_replaced = false;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (replaced_default[static_cast<std::size_t>(sig)]) {
            sigaction(sig, &fallback, nullptr);
        }
    }
    replaced_default.reset();
    for (std::size_t i = 0; i < saved_count; ++i) {
        sigaction(saved_actions[i].signal, &saved_actions[i].action, nullptr);
    }
    saved_count = 0;
    for (int index = 0; index < LIBRARY_SIGNALS; ++index) {
        const auto i = static_cast<std::size_t>(index);
        if (library_replaced[i]) {
            kernel_action(FIRST_REAL_TIME_SIGNAL + index, &library_old[i], nullptr);
            library_replaced[i] = false;
        }
    }
    give_resize_back();
    end_model = 0;
    // After the handlers: none of them writes to a closed descriptor, or to one reused since.
    wake_close();
    if (stack_replaced) {
        sigaltstack(&old_stack, nullptr);
        stack_replaced = false;
    }
    restore_on_crash = nullptr;
}

int terminal_signal_pending() {
    return wake_end_request();
}

int terminal_signal_wake_fd() {
    return wake_fd();
}

#include "script/save_signals.hpp"

#include "save/pending_temp.hpp"

#include <array>
#include <csignal>
#include <cstddef>

namespace {

// The faults, which act at once, a save in progress or not.
constexpr std::array<int, 7> FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                              SIGTRAP, SIGSYS, SIGABRT};

// The mask and the fault handlers as they were before the save, put back after it.
sigset_t old_mask{};
std::array<struct sigaction, FAULT_SIGNALS.size()> old_actions{};

// A fault during the save takes the save's temporary file away, then ends the program by the
// same signal, its default action put back as the handler is entered.
extern "C" void fault_during_save(int signal) {
    remove_pending_temp();
    raise(signal);
}

} // namespace

SaveSignals::SaveSignals() {
    sigset_t held;
    sigfillset(&held);
    for (const int fault : FAULT_SIGNALS) {
        sigdelset(&held, fault);
    }
    sigprocmask(SIG_BLOCK, &held, &old_mask);
    struct sigaction action {};
    action.sa_handler = fault_during_save;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < FAULT_SIGNALS.size(); ++i) {
        sigaction(FAULT_SIGNALS[i], &action, &old_actions[i]);
    }
}

SaveSignals::~SaveSignals() {
    for (std::size_t i = 0; i < FAULT_SIGNALS.size(); ++i) {
        sigaction(FAULT_SIGNALS[i], &old_actions[i], nullptr);
    }
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

// Linked into each test program: before any test runs, every signal is unblocked and none is
// ignored, whatever the shell, ctest or a tmux pane handed down (a pane can start with every
// signal blocked). The tests that send signals, and the program code they run, then see the
// defaults a user's shell gives. A handler already in place (a sanitizer's) is left alone.
#include "support/kernel_action.hpp"

#include <csignal>

namespace {

const bool signals_clean = [] {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    constexpr int KERNEL_SIGNALS = 64;
    for (int sig = 1; sig <= KERNEL_SIGNALS; ++sig) {
        KernelAction action{};
        if (kernel_action_get(sig, action) && action.handler == SIG_IGN) {
            kernel_action_set(sig, SIG_DFL);
        }
    }
    return true;
}();

} // namespace

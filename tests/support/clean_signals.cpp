// Linked into each test program: before any test runs, every signal is unblocked and none is
// ignored, whatever the shell, ctest or a tmux pane handed down (a pane can start with every
// signal blocked). The tests that send signals, and the program code they run, then see the
// defaults a user's shell gives. A handler already in place (a sanitizer's) is left alone.
#include <csignal>
#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's struct sigaction on Linux: handler, flags, return path, then the mask. Through it
// the C library's own real-time signals too, which its sigaction refuses.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

const bool signals_clean = [] {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    constexpr int KERNEL_SIGNALS = 64;
    for (int sig = 1; sig <= KERNEL_SIGNALS; ++sig) {
        KernelAction action{};
        if (syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof action.mask) == 0 &&
            action.handler == SIG_IGN) {
            const KernelAction fallback{SIG_DFL, 0, nullptr, 0};
            syscall(SYS_rt_sigaction, sig, &fallback, nullptr, sizeof fallback.mask);
        }
    }
    return true;
}();

} // namespace

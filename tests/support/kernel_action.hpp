// The kernel's own signal-action call, for the test programs that must set what the C library's
// sigaction refuses: its own real-time signals (32 and 33 on Linux) too, as any parent could.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

// The kernel's struct sigaction on Linux: handler, flags, return path, then the mask.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

inline bool kernel_action_get(int sig, KernelAction& action) {
    return syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof action.mask) == 0;
}

// Sets sig's handler alone: no flags, nothing blocked while it runs.
inline bool kernel_action_set(int sig, void (*handler)(int)) {
    const KernelAction action{handler, 0, nullptr, 0};
    return syscall(SYS_rt_sigaction, sig, &action, nullptr, sizeof action.mask) == 0;
}

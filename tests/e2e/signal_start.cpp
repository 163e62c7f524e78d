// Starts a command with the signals set as a test needs them, whatever the process that started
// this one handed down: a tmux pane can start with every signal blocked (a race in the start of
// its server), and a test that sees the program's start must not inherit that.
//
// Usage: zib_signal_start MODE RECORD COMMAND [ARG...]
//   default          every signal at its default action, none blocked: as a shell starts a
//                    program from a clean session
//   blocked          every signal at its default action, every one blocked
//   blocked-ignored  every signal ignored and every one blocked
// The C library's own real-time signals (32 and 33 on Linux), which its sigaction and
// sigprocmask leave alone, are set through the kernel's calls directly, as any parent could.
// Then it writes its pid to the file RECORD and the kernel's lines of its blocked and ignored
// signals to RECORD.signals, and becomes COMMAND, which starts with exactly those (a shell in
// between would not do: dash, for one, empties the mask and resets SIGCHLD as it starts).
#include "support/kernel_action.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool set_mask(std::uint64_t mask) {
    return syscall(SYS_rt_sigprocmask, SIG_SETMASK, &mask, nullptr, sizeof mask) == 0;
}

bool write_record(const std::string& record) {
    std::ofstream pid_file(record);
    pid_file << getpid() << '\n';
    std::ifstream status("/proc/self/status");
    std::ofstream signals(record + ".signals");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) {
            signals << line << '\n';
        }
    }
    return pid_file.flush().good() && signals.flush().good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: zib_signal_start default|blocked|blocked-ignored RECORD COMMAND "
                   "[ARG...]\n",
                   stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    if (mode != "default" && mode != "blocked" && mode != "blocked-ignored") {
        std::fprintf(stderr, "zib_signal_start: unknown mode %s\n", argv[1]);
        return 2;
    }
    void (*const handler)(int) = mode == "blocked-ignored" ? SIG_IGN : SIG_DFL;
    constexpr int KERNEL_SIGNALS = 64;
    for (int sig = 1; sig <= KERNEL_SIGNALS; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) {
            continue;
        }
        if (!kernel_action_set(sig, handler)) {
            std::fprintf(stderr, "zib_signal_start: signal %d: %s\n", sig, std::strerror(errno));
            return 2;
        }
    }
    if (!set_mask(mode == "default" ? 0 : ~std::uint64_t{0})) {
        std::fprintf(stderr, "zib_signal_start: the mask: %s\n", std::strerror(errno));
        return 2;
    }
    if (!write_record(argv[2])) {
        std::fprintf(stderr, "zib_signal_start: cannot write %s\n", argv[2]);
        return 2;
    }
    execvp(argv[3], argv + 3);
    std::fprintf(stderr, "zib_signal_start: %s: %s\n", argv[3], std::strerror(errno));
    return 127;
}

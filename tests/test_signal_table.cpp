// The signal table against the system itself: for every signal, a child process lets it take
// its default action, and what the child's end shows (killed, stopped, or not at all) must
// match the treatment the table gives that signal.
#include "sys/platform.hpp"
#include "term/signal_table.hpp"
#include "term/terminal_signals.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class DefaultAction { Ends, Stops, Nothing, Uncertain };

// Sends sig, at its default disposition and unblocked, to a child of its own.
DefaultAction default_action_of(int sig) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, sig);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        kill(getpid(), sig); // raise refuses the C library's own signals, which anyone may send
        _exit(0);
    }
    if (child < 0) {
        return DefaultAction::Uncertain;
    }
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) != child) {
        return DefaultAction::Uncertain;
    }
    if (WIFSTOPPED(status)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return DefaultAction::Stops;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == sig) {
        return DefaultAction::Ends;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? DefaultAction::Nothing
                                                         : DefaultAction::Uncertain;
}

bool in_table(int sig) {
    for (const SignalTreatment& row : SIGNAL_TABLE) {
        if (row.signal == sig) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(SignalTable, EverySignalThatWouldEndTheProgramHasATreatmentThatGivesTheTerminalBack) {
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        SCOPED_TRACE(sig);
        const DefaultAction action = default_action_of(sig);
        ASSERT_NE(action, DefaultAction::Uncertain);
        const SignalKind kind = signal_kind(sig);
        if (sig == SIGKILL) {
            EXPECT_EQ(kind, SignalKind::Default);
        } else if (action == DefaultAction::Ends) {
            EXPECT_TRUE(kind == SignalKind::End || kind == SignalKind::Fault ||
                        kind == SignalKind::Ignore)
                << "a signal that ends the process is left at its default";
        } else {
            // A stop, or nothing: the program goes on, and the terminal is still its own.
            EXPECT_TRUE(kind == SignalKind::Default || kind == SignalKind::Resume);
        }
        if (sig >= FIRST_REAL_TIME_SIGNAL) {
            // The C library's own real-time signals too: anyone may send them.
            EXPECT_FALSE(in_table(sig)) << "a real-time signal number is not a constant";
            EXPECT_EQ(kind, SignalKind::End);
        }
    }
}

TEST(SignalTable, EachSignalHasTheTreatmentOfItsKind) {
    struct Case {
        int sig;
        SignalKind kind;
    };
    const Case cases[] = {
        // Asked to end: the read loop ends with 128 + the signal.
        {SIGHUP, SignalKind::End},
        {SIGINT, SignalKind::End},
        {SIGQUIT, SignalKind::End},
        {SIGTERM, SignalKind::End},
        {SIGUSR1, SignalKind::End},
        {SIGUSR2, SignalKind::End},
        {SIGALRM, SignalKind::End},
        {SIGVTALRM, SignalKind::End},
        {SIGPROF, SignalKind::End},
        {SIGXCPU, SignalKind::End},
        {SIGPWR, SignalKind::End},
        {SIGIO, SignalKind::End},
        {SIGPIPE, SignalKind::End},
        {SIGRTMIN, SignalKind::End},
        {SIGRTMAX, SignalKind::End},
        {FIRST_REAL_TIME_SIGNAL, SignalKind::End},
        {FIRST_REAL_TIME_SIGNAL + 1, SignalKind::End},
        // Faults: restore, then die of the same signal.
        {SIGSEGV, SignalKind::Fault},
        {SIGBUS, SignalKind::Fault},
        {SIGFPE, SignalKind::Fault},
        {SIGILL, SignalKind::Fault},
        {SIGTRAP, SignalKind::Fault},
        {SIGSYS, SignalKind::Fault},
        {SIGABRT, SignalKind::Fault},
        {SIGSTKFLT, SignalKind::Fault},
        // A write past the file-size limit fails with EFBIG instead.
        {SIGXFSZ, SignalKind::Ignore},
        {SIGCONT, SignalKind::Resume},
        // ncurses' own, or not ending the program.
        {SIGWINCH, SignalKind::Default},
        {SIGTSTP, SignalKind::Default},
        {SIGCHLD, SignalKind::Default},
        {SIGURG, SignalKind::Default},
        {SIGTTIN, SignalKind::Default},
        {SIGTTOU, SignalKind::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig);
        EXPECT_EQ(signal_kind(c.sig), c.kind);
    }
    for (std::size_t i = 0; i < SIGNAL_TABLE.size(); ++i) {
        for (std::size_t j = i + 1; j < SIGNAL_TABLE.size(); ++j) {
            EXPECT_NE(SIGNAL_TABLE[i].signal, SIGNAL_TABLE[j].signal) << "a signal twice";
        }
    }
}

// What the child exits with when the signal had a handler of the test program's own (the
// sanitizers keep some) and that handler is back after the remove.
constexpr int OWN_HANDLER_BACK = 43;

// In a child: the handlers installed and then given back; what sig then does to the child. A
// signal the test program itself handles is not raised: its handler must simply be back.
int status_after_install_and_remove(int sig, bool remove) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        struct sigaction before {};
        sigaction(sig, nullptr, &before);
        terminal_signals_install(nullptr);
        if (remove) {
            terminal_signals_remove();
            if (before.sa_handler != SIG_DFL) {
                struct sigaction after {};
                sigaction(sig, nullptr, &after);
                _exit(after.sa_handler == before.sa_handler ? OWN_HANDLER_BACK : 0);
            }
        }
        kill(getpid(), sig);
        _exit(terminal_signal_pending() == sig ? 42 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(TerminalSignals, WhileInstalledARequestIsNotedAndAfterwardsEverySignalActsAsBefore) {
    for (int sig = 1; sig < NSIG; ++sig) {
        const SignalKind kind = signal_kind(sig);
        SCOPED_TRACE(sig);
        if (sig - FIRST_REAL_TIME_SIGNAL < 2 && sig >= FIRST_REAL_TIME_SIGNAL &&
            !platform_traits().library_signals) {
            std::printf("skip - signal %d: the generic POSIX build cannot reach the C library's "
                        "own signals\n",
                        sig);
            continue;
        }
        if (kind == SignalKind::End) {
            const int held = status_after_install_and_remove(sig, false);
            EXPECT_TRUE(WIFEXITED(held) && WEXITSTATUS(held) == 42);
        }
        if (kind == SignalKind::End || kind == SignalKind::Fault || kind == SignalKind::Ignore) {
            const int given_back = status_after_install_and_remove(sig, true);
            EXPECT_TRUE((WIFSIGNALED(given_back) && WTERMSIG(given_back) == sig) ||
                        (WIFEXITED(given_back) && WEXITSTATUS(given_back) == OWN_HANDLER_BACK));
        }
    }
}

TEST(TerminalSignals, ASignalTheProgramWasStartedWithIgnoredStaysIgnored) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN); // as nohup starts a program
        terminal_signals_install(nullptr);
        struct sigaction during {};
        sigaction(SIGHUP, nullptr, &during);
        terminal_signals_remove();
        struct sigaction after {};
        sigaction(SIGHUP, nullptr, &after);
        _exit(during.sa_handler == SIG_IGN && after.sa_handler == SIG_IGN ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

namespace {

// The kernel's own record of the process's signals: which have a handler, which are ignored.
std::string caught_and_ignored() {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string masks;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) {
            masks += line + "\n";
        }
    }
    return masks;
}

bool caught_now(int sig) {
    const std::string masks = caught_and_ignored();
    const auto at = masks.find("SigCgt:\t");
    const unsigned long long bits = std::stoull(masks.substr(at + 8, 16), nullptr, 16);
    return ((bits >> (sig - 1)) & 1U) != 0;
}

// One of the kernel's masks of the process ("SigBlk", "SigIgn", "SigCgt"), as its line reads.
std::string kernel_mask(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":\t", 0) == 0) {
            return line.substr(name.size() + 2);
        }
    }
    return "none";
}

bool bit_of(const std::string& mask, int sig) {
    return ((std::stoull(mask, nullptr, 16) >> (sig - 1)) & 1U) != 0;
}

} // namespace

// A parent may hand down every signal blocked (a tmux pane can start so) and some ignored: while
// installed, nothing is blocked, a fault and a continue have our handlers though they came
// ignored, a request to end that came ignored stays so, and one that did not arrives; the
// remove gives back the mask and the ignored actions.
TEST(TerminalSignals, AStartWithEverySignalBlockedAndFaultsIgnoredStillCatchesThem) {
    const pid_t child = fork();
    if (child == 0) {
        sigset_t every;
        sigfillset(&every);
        sigprocmask(SIG_SETMASK, &every, nullptr);
        for (const int sig : {SIGSEGV, SIGBUS, SIGCONT, SIGHUP}) {
            std::signal(sig, SIG_IGN);
        }
        const std::string blocked_before = kernel_mask("SigBlk");
        const std::string ignored_before = kernel_mask("SigIgn");
        terminal_signals_install(nullptr);
        const std::string caught = kernel_mask("SigCgt");
        int failures = kernel_mask("SigBlk") == "0000000000000000" ? 0 : 1;
        failures |=
            bit_of(caught, SIGSEGV) && bit_of(caught, SIGBUS) && bit_of(caught, SIGCONT) ? 0 : 2;
        failures |= bit_of(kernel_mask("SigIgn"), SIGHUP) ? 0 : 4;
        kill(getpid(), SIGTERM);
        failures |= terminal_signal_pending() == SIGTERM ? 0 : 8;
        terminal_signals_remove();
        failures |= kernel_mask("SigBlk") == blocked_before ? 0 : 16;
        failures |= kernel_mask("SigIgn") == ignored_before ? 0 : 32;
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    const int failures = WEXITSTATUS(status);
    EXPECT_EQ(failures & 1, 0) << "a signal left blocked while installed";
    EXPECT_EQ(failures & 2, 0) << "an ignored fault or continue without our handler";
    EXPECT_EQ(failures & 4, 0) << "an ignored request to end no longer ignored";
    EXPECT_EQ(failures & 8, 0) << "a request to end that came blocked never arrived";
    EXPECT_EQ(failures & 16, 0) << "the mask not given back";
    EXPECT_EQ(failures & 32, 0) << "the ignored actions not given back";
}

TEST(TerminalSignals, GivingTheHandlersBackLeavesEverySignalAsItWasTheLibrarysOwnToo) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string before = caught_and_ignored();
        terminal_signals_install(nullptr);
        // The generic POSIX build cannot reach them: there they are not asked for.
        const bool library_signals_caught =
            !platform_traits().library_signals ||
            (caught_now(FIRST_REAL_TIME_SIGNAL) && caught_now(FIRST_REAL_TIME_SIGNAL + 1));
        terminal_signals_remove();
        const bool as_before = caught_and_ignored() == before;
        _exit((library_signals_caught ? 0 : 1) | (as_before ? 0 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the C library's own signals not handled";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a handler of ours left in place";
}

TEST(TerminalSignals, ARequestToEndOrAContinueWakesAReaderAsleepInPoll) {
    const pid_t child = fork();
    if (child == 0) {
        int failures = 0;
        terminal_signals_install(nullptr);
        const int wake = terminal_signal_wake_fd();
        const auto readable = [wake] {
            pollfd fd{wake, POLLIN, 0};
            return poll(&fd, 1, 0) == 1;
        };
        failures += wake < 0 || readable() ? 1 : 0;
        // The C library's own first real-time signal where this build reaches it, its SIGRTMIN
        // otherwise.
        const int first_real_time =
            platform_traits().library_signals ? FIRST_REAL_TIME_SIGNAL : SIGRTMIN;
        for (const int sig : {SIGTERM, first_real_time, SIGRTMAX, SIGCONT}) {
            kill(getpid(), sig);
            failures += readable() ? 0 : 1;
            char drained[16];
            while (read(wake, drained, sizeof drained) > 0) {
            }
            failures += readable() ? 1 : 0;
        }
        terminal_signals_remove();
        failures += terminal_signal_wake_fd() == -1 ? 0 : 1;
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

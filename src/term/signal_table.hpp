// What the program does with each signal while it holds the terminal: the one table that
// terminal_signals installs from. Every signal whose default action would end the process with
// the terminal raw and in the alternate screen is in it, with the treatment its kind deserves.
#pragma once

#include <array>
#include <csignal>

enum class SignalKind {
    // A request to end: the handler only sets a flag, the read loop gives the terminal back and
    // ends with 128 + the signal; a save in progress finishes first.
    End,
    // A fault of the program itself: the handler gives back what it can of the terminal, then
    // the signal takes its default action.
    Fault,
    // Ignored, so that the system call that set it off fails with an error the program shows
    // (SIGXFSZ: a write past the file-size limit fails with EFBIG).
    Ignore,
    // The program was continued after a stop, whatever stopped it: the read loop puts the
    // program's terminal modes back and repaints.
    Resume,
    // Left at its default action, or to a handler of its own (SIGWINCH the read loop's, SIGTSTP
    // ncurses'): it does not end the process, or cannot be caught.
    Default,
};

struct SignalTreatment {
    int signal;
    SignalKind kind;
};

// The named signals every system has, each with its treatment; the real-time signals are not
// constants, and the requests to end that only some systems have (system_end_signal) are not
// everywhere: signal_kind covers both.
inline constexpr std::array SIGNAL_TABLE = {
    // Requests to end, from a user, the session or the system.
    SignalTreatment{SIGHUP, SignalKind::End},
    SignalTreatment{SIGINT, SignalKind::End},
    SignalTreatment{SIGQUIT, SignalKind::End},
    SignalTreatment{SIGTERM, SignalKind::End},
    SignalTreatment{SIGUSR1, SignalKind::End},
    SignalTreatment{SIGUSR2, SignalKind::End},
    SignalTreatment{SIGALRM, SignalKind::End},
    SignalTreatment{SIGVTALRM, SignalKind::End},
    SignalTreatment{SIGPROF, SignalKind::End},
    // The CPU-time limit: its soft limit warns before the hard one kills.
    SignalTreatment{SIGXCPU, SignalKind::End},
    SignalTreatment{SIGIO, SignalKind::End}, // also SIGPOLL
    // The only pipe the program writes to is its terminal: a write there fails when it closed,
    // and the program is told to end as with a hangup.
    SignalTreatment{SIGPIPE, SignalKind::End},
    // Faults: the program cannot go on, but the terminal can still be given back.
    SignalTreatment{SIGSEGV, SignalKind::Fault},
    SignalTreatment{SIGBUS, SignalKind::Fault},
    SignalTreatment{SIGFPE, SignalKind::Fault},
    SignalTreatment{SIGILL, SignalKind::Fault},
    SignalTreatment{SIGTRAP, SignalKind::Fault},
    SignalTreatment{SIGSYS, SignalKind::Fault},
    SignalTreatment{SIGABRT, SignalKind::Fault},
#ifdef SIGSTKFLT
    SignalTreatment{SIGSTKFLT, SignalKind::Fault},
#endif
    // A save under a file-size limit (ulimit -f, some quotas) fails as any failed write does.
    SignalTreatment{SIGXFSZ, SignalKind::Ignore},
    SignalTreatment{SIGCONT, SignalKind::Resume},
    // A resize wakes the read loop (terminal_signals takes it apart from the table); ncurses
    // handles a stop, giving the terminal back first.
    SignalTreatment{SIGWINCH, SignalKind::Default},
    SignalTreatment{SIGTSTP, SignalKind::Default},
    // Stops for a job in the background, which the shell then continues (a Resume follows).
    SignalTreatment{SIGTTIN, SignalKind::Default},
    SignalTreatment{SIGTTOU, SignalKind::Default},
    SignalTreatment{SIGCHLD, SignalKind::Default},
    SignalTreatment{SIGURG, SignalKind::Default},
    // Cannot be caught: the one way out that leaves the terminal as the program had it.
    SignalTreatment{SIGKILL, SignalKind::Default},
    SignalTreatment{SIGSTOP, SignalKind::Default},
};

// The kernel's first real-time signal. The C library keeps the first two (32 and 33 on Linux) for
// its threads and starts its SIGRTMIN after them, but anyone may still send them, and their
// default action ends the process like any real-time signal's.
#ifdef __SIGRTMIN
inline constexpr int FIRST_REAL_TIME_SIGNAL = __SIGRTMIN;
#else
inline constexpr int FIRST_REAL_TIME_SIGNAL = 32;
#endif

// The treatment of any signal number: the table's, End for a system's own request to end and
// for every real-time signal (the kernel's first to SIGRTMAX, the C library's own among them),
// Default for any other.
SignalKind signal_kind(int signal);

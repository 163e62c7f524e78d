#include "term/signal_table.hpp"

#include "sys/platform.hpp"

SignalKind signal_kind(int signal) {
    for (const SignalTreatment& row : SIGNAL_TABLE) {
        if (row.signal == signal) {
            return row.kind;
        }
    }
    if (system_end_signal(signal)) {
        return SignalKind::End;
    }
    // SIGRTMAX is a call; the first real-time signals are the C library's, but end the process all
    // the same (terminal_signals installs their handler past it).
    if (signal >= FIRST_REAL_TIME_SIGNAL && signal <= SIGRTMAX) {
        return SignalKind::End;
    }
    return SignalKind::Default;
}

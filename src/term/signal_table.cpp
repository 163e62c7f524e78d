#include "term/signal_table.hpp"

SignalKind signal_kind(int signal) {
    for (const SignalTreatment& row : SIGNAL_TABLE) {
        if (row.signal == signal) {
            return row.kind;
        }
    }
    // SIGRTMIN and SIGRTMAX are calls: the C library keeps the first few for its threads.
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
        return SignalKind::End;
    }
    return SignalKind::Default;
}

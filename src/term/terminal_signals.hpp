// The signals while the program holds the terminal, each treated as signal_table says: a request
// to end is only noted for the read loop (loop/wake.hpp), which acts on it; a fault gives the
// terminal back first, on a stack of its own, and then takes its default action; SIGXFSZ is
// ignored; a continue after any stop, and a resize of the window, are noted for the read loop to
// put the terminal's modes back and repaint.
#pragma once

// Installs the handlers, keeping the ones they replace, opens the read loop's wake-up pipe they
// write to, and then unblocks every signal (the mask the program was started with is not to be
// trusted). crash_restore is called from the fault
// handler, so it must be safe in a signal handler (fault_restore_run is).
void terminal_signals_install(void (*crash_restore)());

// One more thing a fault does, before the terminal is given back (removing a save's temporary
// file); it too must be safe in a signal handler. nullptr: nothing more.
void terminal_signals_on_fault(void (*cleanup)());

// Gives every signal its old action back: the default, the caller's own handler, or the
// C library's, as it was before the install; the signal mask too.
void terminal_signals_remove();

// The first request to end that arrived since the install, or 0.
int terminal_signal_pending();

// A descriptor that becomes readable when a request to end, a continue or a resize arrives (each
// handler writes a byte to it: the read loop's one wake-up pipe), for a read loop that sleeps in
// poll: with it, no signal can slip in between a look at the flags and the sleep, the C library's
// own real-time signals included, which no signal mask can hold back. -1 when none could be
// made, or outside an install.
int terminal_signal_wake_fd();

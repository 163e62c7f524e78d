// The signals that end the program while it holds the terminal. A terminating signal (SIGHUP,
// SIGTERM, SIGINT, SIGQUIT) only sets a flag, which the read loop acts on; a crash (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE) gives the terminal back first and then takes its default action.
#pragma once

// Installs the handlers, keeping the ones they replace. crash_restore is called from the crash
// handler, so it must do no more than a handler may still hope to do.
void terminal_signals_install(void (*crash_restore)());

// Puts the replaced handlers back.
void terminal_signals_remove();

// The first terminating signal that arrived since the install, or 0.
int terminal_signal_pending();

// The signals while the program holds the terminal, each treated as signal_table says: a request
// to end only sets a flag, which the read loop acts on; a fault gives the terminal back first,
// on a stack of its own, and then takes its default action; SIGXFSZ is ignored; a continue after
// any stop is noted for the read loop to put the terminal's modes back.
#pragma once

// Installs the handlers, keeping the ones they replace. crash_restore is called from the fault
// handler, so it must do no more than a handler may still hope to do.
void terminal_signals_install(void (*crash_restore)());

// Gives every signal back its old action: a replaced handler is put back, and a default action
// is taken again by the handler left in its place.
void terminal_signals_remove();

// The first request to end that arrived since the install, or 0.
int terminal_signal_pending();

// Whether the program was continued after a stop since the last call; clears the note.
bool terminal_signal_resumed();

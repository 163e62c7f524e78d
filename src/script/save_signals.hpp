// The end requests while a list command saves: held back, so that the save finishes, whole,
// before one of them ends the program; a fault removes the save's temporary file first. On a
// POSIX system these are signals (TERM, INT, HUP, ...); on Windows, the console's control
// events (Ctrl+C, Ctrl+Break, the window closed, a log-off, a shutdown) and the unhandled
// exceptions and aborts.
#pragma once

// Held for as long as it lives; what was there before put back after. One save runs at a time.
class SaveSignals {
  public:
    SaveSignals();
    ~SaveSignals();
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;
};

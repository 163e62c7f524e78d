// The read loop's sleep. It wakes when the terminal sends a byte, when a signal the loop acts on
// arrives (a request to end, the continue after a stop, a resize of the window) or when the
// escape delay passes while a key sequence is incomplete; at no other time.
#pragma once

#include <csignal>

// Takes SIGWINCH for the read loop; before newterm, so that ncurses, which only catches a signal
// still at its default, leaves it alone. remove puts the old action back.
void resize_signal_install();
void resize_signal_remove();

// Whether the window was resized since the last call; clears the note, so a burst of resizes
// (a window being dragged) reads as one.
bool window_resized();
// Whether a resize is noted, leaving the note.
bool window_resize_pending();

enum class Wake {
    Input,  // the terminal has bytes to read, or has gone away
    Signal, // a signal arrived: look at the flags again
    Quiet,  // the time given passed with nothing
};

// Holds back the signals that wake the read loop while it exists, so that the flags their
// handlers set can be looked at and then slept on with none slipping in between: sleep lets
// them in for exactly as long as it sleeps (ppoll), and a signal held meanwhile wakes it at once.
class WakeSignalsHeld {
  public:
    WakeSignalsHeld();
    ~WakeSignalsHeld();
    WakeSignalsHeld(const WakeSignalsHeld&) = delete;
    WakeSignalsHeld& operator=(const WakeSignalsHeld&) = delete;

    // Sleeps until fd can be read (a byte, or the end of the terminal), a signal arrives, or
    // timeout_ms pass; a negative timeout never passes.
    Wake sleep(int fd, int timeout_ms) const;

  private:
    sigset_t previous_{};
};

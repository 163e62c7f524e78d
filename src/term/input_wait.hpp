// The read loop's sleep. It wakes when the terminal sends a byte, when a signal the loop acts on
// arrives (a request to end, the continue after a stop, a resize of the window) or when the
// escape delay passes while a key is incomplete; at no other time. Each of those signals' handlers
// writes a byte to a pipe the sleep watches (terminal_signals' for the first two, this file's
// for the resize), so none can slip in between a look at the flags and the sleep.
#pragma once

// Takes SIGWINCH for the read loop; before newterm, so that ncurses, which only catches a signal
// still at its default, leaves it alone. remove puts the old action back.
void resize_signal_install();
void resize_signal_remove();

// Whether the window was resized since the last call; clears the note, so a burst of resizes
// (a window being dragged) reads as one.
bool window_resized();

enum class Wake {
    Input,  // the terminal has bytes to read, or has gone away
    Signal, // a signal arrived: look at the flags again
    Quiet,  // the time given passed with nothing
};

// Sleeps until input_fd can be read (a byte, or the end of the terminal), a signal of the loop's
// arrives, or timeout_ms pass; a negative timeout never passes. The flags must have been looked
// at before: what woke the sleep is drained from the pipes, not from the flags.
Wake input_wait(int input_fd, int timeout_ms);

// The read loop's sleep. It wakes when the input has a byte (or has gone away), when a wake-up is
// noted (wake.hpp: a request to end, a continue, a resize) or when the escape delay passes while
// a key is incomplete; at no other time.
#pragma once

#include "loop/input_handle.hpp"

enum class Wake {
    Input,  // the input has bytes to read, or has gone away
    Signal, // a wake-up was noted: look at the notes again
    Quiet,  // the time given passed with nothing
};

// Sleeps until the input can be read, a wake-up arrives, or timeout_ms pass; a negative timeout
// never passes. The notes must have been looked at before: what woke the sleep is drained from
// the pipe (or reset from the event), not from the notes. One file a kind of system answers it:
// input_wait.cpp (poll) and input_wait_windows.cpp (WaitForMultipleObjects).
Wake input_wait(InputHandle input, int timeout_ms);

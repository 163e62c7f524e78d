// The read loop's wake-ups other than a key: a request to end, the continue after a stop, a
// resize of the window. Whoever learns of one (a signal handler, or a back end's own event)
// notes it here, which sets its flag and writes a byte to the one pipe the read loop's sleep
// watches, so that none can slip in between the loop's look at the flags and its sleep. The
// notes are safe in a signal handler.
#pragma once

// Makes the pipe and clears the notes; false when no pipe could be made, in which case the notes
// still work and the sleep looks at them now and then instead (input_wait).
bool wake_open();
// Closes the pipe; the notes stay as they are, so an end request that came in is still known.
// Call it once nothing writes to the pipe any more.
void wake_close();

// The read end of the pipe, readable while a wake-up is unread; -1 when closed or none was made,
// and always on Windows, where an event stands for the pipe (wake_event_windows.hpp).
int wake_fd();
// Empties the pipe: its bytes said only "look at the notes".
void wake_drain();

// Safe in a signal handler: each sets its note, then wakes the sleep.
void wake_note_end(int signal); // the first request is kept, later ones only wake
void wake_note_resumed();
void wake_note_resized();

// The first request to end (its signal number) since wake_open, or 0.
int wake_end_request();
// Whether the program was continued, or the window resized, since the last call: each clears
// its note, so a burst of resizes (a window being dragged) reads as one.
bool wake_take_resumed();
bool wake_take_resized();

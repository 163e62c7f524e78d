// What a fault gives back of the terminal, worked out while the program can still work things
// out: the modes the terminal had before the program took it, and the bytes that leave the
// program's screen. The fault handler then only writes those bytes and sets those modes, both
// safe in a signal handler, so a fault inside the output library or the allocator cannot keep the
// terminal from coming back. No curses here: the session expands the capabilities.
#pragma once

// The bytes of the restore, each a capability of the terminal's, in the order they are written.
enum class RestorePart {
    Attributes,  // sgr0 and op: no colour or video flag is carried into the shell's screen
    CursorShape, // the terminal's own shape, armed once the program has changed it
    Keypad,      // rmkx, armed once smkx was sent
    MetaKey,     // xterm's meta key mode restored, armed once it was set (with the keypad's)
    Cursor,      // cnorm: the cursor shown
    Screen,      // rmcup: the alternate screen left; clear where the terminal has none
};

// From now on a restore puts back the modes the terminal on fd has at this moment; no bytes yet.
void fault_restore_begin(int fd);

// The bytes of one part (nullptr: none; longer than the part's room: left out, as a terminal
// without that capability would have it) and whether a restore writes them.
void fault_restore_set(RestorePart part, const char* bytes, bool armed);
void fault_restore_arm(RestorePart part, bool armed);

// The terminal is the user's again: a restore does nothing.
void fault_restore_end();

// From a signal handler: writes the armed parts and puts the modes back. Uses write(2) and
// tcsetattr only; nothing is allocated, locked or formatted.
void fault_restore_run();

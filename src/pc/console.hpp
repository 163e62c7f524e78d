// What every screen routine is handed: the screen model and the keyboard behind it.
#pragma once

#include "pc/screen.hpp"

#include <cstdint>

// Where PC keyboard bytes come from: the real terminal or a test script.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // Blocks until the next keyboard byte. The screen is what the user must see while waiting,
    // so a terminal source brings the display up to date with it first.
    virtual std::uint8_t read_key(Screen& screen) = 0;
};

struct Console {
    Screen screen;
    KeySource& keys;

    explicit Console(KeySource& source) : keys(source) {}
};

// Ends the whole program from deep inside a screen (the chooser's abort, a signal) with the given
// exit code. How is registered: the program gives the terminal back and exits, a test harness
// takes the end as its own to look at what the screens left. Nothing between here and main is
// unwound, so no screen may hold anything at a key wait that a plain exit would not release.
using ProgramEndHandler = void (*)(int exit_code);
// Registers the handler and returns the one it replaces (nullptr: none yet).
ProgramEndHandler set_program_end(ProgramEndHandler handler);
[[noreturn]] void end_program(int exit_code);

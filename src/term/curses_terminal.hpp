// The real terminal behind the console, through ncursesw: the curses back end of the read loop
// (loop/read_loop.hpp), which mirrors the screen model before every key wait (curses_render) and
// hands over the terminal's bytes, with the terminal's own key sequences (curses_keys) for the
// loop's decoder; and it gives the terminal back on every way out, a signal or a crash too
// (terminal_signals).
#pragma once

#include "pc/console.hpp"

#include <optional>

class CursesTerminal : public KeySource {
  public:
    CursesTerminal();
    ~CursesTerminal() override; // restores the terminal if finish() was not reached
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Takes over the terminal on standard input and output. On failure (an unknown terminal
    // type, or one that cannot place the cursor) returns false with a one-line reason in error()
    // and leaves the terminal as it was.
    bool start();
    const char* error() const { return error_; }

    // Draws what changed, then waits for a key. A terminating signal (SIGTERM, SIGHUP, SIGINT,
    // SIGQUIT) received while waiting ends the program (end_program) with exit code 128 + signal.
    // Sleeps until a key, a signal or a resize arrives. A window smaller than 80x24 shows a
    // notice in place of the screen, and what is typed meanwhile is dropped; the signals still
    // end the program.
    std::uint8_t read_key(Screen& screen) override;

    // Drops what was typed and not yet read, so that a question that guards data is answered
    // by a key pressed after it appeared.
    void discard_pending() override;

    // Gives the user's terminal back: contents, cursor shape and input modes. Safe to call twice.
    void finish();

    // 128 + the terminating signal that arrived while no key was awaited (during a save, which
    // is let finish), or 0. The program then still ends as that signal asked.
    static int late_signal_exit_code();

  private:
    struct Session; // everything that knows curses, in curses_terminal.cpp
    // A process has one terminal, so its session lives in static storage: taking the terminal
    // asks the heap for nothing, and a start touches none of the C++ runtime's allocation code.
    static std::optional<Session> session_storage_;
    Session* session_ = nullptr;
    const char* error_ = "";
    char error_text_[160] = {};
};

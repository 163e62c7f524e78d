// The real terminal behind the console: mirrors the screen model through ncursesw before every
// key read and turns the terminal's input into PC keyboard bytes. The only code that knows curses.
#pragma once

#include "console/console.hpp"

#include <memory>

class TerminalKeys : public KeySource {
  public:
    TerminalKeys();
    ~TerminalKeys() override; // restores the terminal if finish() was not reached
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // Takes over the terminal on standard input and output. On failure returns false with a
    // one-line reason in error() and leaves the terminal as it was.
    bool start();
    const char* error() const { return error_; }

    // Draws what changed, then waits for a key. A terminating signal (SIGTERM, SIGHUP, SIGINT,
    // SIGQUIT) received while waiting throws ProgramEnd with exit code 128 + signal.
    // A window smaller than 80x25 shows a notice in place of the screen; keys still reach the
    // program meanwhile, so every way out keeps working.
    std::uint8_t read_key(Screen& screen) override;

    // Gives the user's terminal back: contents, cursor shape and input modes. Safe to call twice.
    void finish();

    // 128 + the terminating signal that arrived while no key was awaited (during a save, which
    // is let finish), or 0. The program then still ends as that signal asked.
    static int late_signal_exit_code();

    // Everything that knows curses, in terminal.cpp; named here only so that its signal
    // handlers can reach the session they must restore.
    struct Session;

  private:
    std::unique_ptr<Session> session_;
    const char* error_ = "";
    char error_text_[160] = {};
};

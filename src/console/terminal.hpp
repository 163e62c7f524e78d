// The real terminal behind the console: mirrors the screen model through ncursesw before every
// key read and turns the terminal's input into PC keyboard bytes. The only code that knows curses.
#pragma once

#include "console/console.hpp"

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
    std::uint8_t read_key(Screen& screen) override;

    // Gives the user's terminal back: contents, cursor shape and input modes. Safe to call twice.
    void finish();

  private:
    const char* error_ = "";
};

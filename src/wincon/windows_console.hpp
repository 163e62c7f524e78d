// The Windows console behind the PC console: the read loop's back end (loop/read_loop.hpp) on a
// screen buffer of the program's own, 80x25, made active while it runs; keys from the console's
// key events as the PC's bytes (console_keys); and the user's buffer, input modes and title given
// back on every way out: the end, end_program, and closing the window, logging off or shutting
// down (the console's control handler), which remove a save's pending temporary file too.
#pragma once

#include "pc/console.hpp"

#include <cstdint>

class WindowsConsole : public KeySource {
  public:
    WindowsConsole() = default;
    ~WindowsConsole() override; // gives the console back if finish() was not reached
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    // Whether standard input and output are both a console.
    static bool on_console();

    // What the control handler runs before the process ends at a close, logoff or shutdown that
    // the program did not end by itself in time: the removal of a save's temporary file.
    static void on_forced_end(void (*cleanup)());

    // Takes over the console. On failure returns false with a one-line reason in error() and
    // leaves the console as it was.
    bool start();
    const char* error() const { return error_; }

    // Draws what changed, then waits for a key. A request to end (the window closed, a logoff
    // or a shutdown) ends the program (end_program) with exit code 128 + its number: 129 for
    // the window closed, a hangup; 143 for a logoff or a shutdown, as SIGTERM.
    std::uint8_t read_key(Screen& screen) override;
    void discard_pending() override;

    // Gives the user's console back, for the program's end; safe to call twice. Where the
    // control handler has begun to give it back at a request to end, waits instead for the end
    // of the process, which the handler brings with the request's exit code.
    void finish();

    // 128 + the number of a request to end that came while no key was awaited (during a save,
    // which is let finish), or 0.
    static int late_end_exit_code();

  private:
    const char* error_ = "";
    bool started_ = false;
};

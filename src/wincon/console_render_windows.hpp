// The mirror of the screen model in the program's own console screen buffer: the rows that
// changed since the last render go out with WriteConsoleOutputW, the cursor is placed and shaped;
// a window too small for the screen shows a notice in place of it. Windows only.
#pragma once

#include "pc/screen.hpp"
#include "wincon/console_cells.hpp"

#include <array>
#include <windows.h>

class ConsoleRenderer {
  public:
    void start(HANDLE buffer);

    // Brings the buffer up to date with the model, after a look at the window's size: a resize
    // that came without an event of its own is seen here too.
    void render(Screen& model);

    // Whether the window, at its size of the last look, shows the screen: 80x24 or more.
    bool fits() const { return columns_ >= MIN_WINDOW_COLUMNS && rows_ >= MIN_WINDOW_ROWS; }

    // The window's size and place, read anew.
    void read_window();

    // Draws everything anew at the next render.
    void invalidate() { shown_valid_ = false; }

  private:
    void show_notice();
    void clear_buffer();
    void place_window(const Screen& model);
    void write_rows(int first, int count);
    void show_cursor(const Screen& model);

    HANDLE buffer_ = nullptr;
    int columns_ = 0; // the window, in cells
    int rows_ = 0;
    SMALL_RECT window_{};
    COORD buffer_size_{};
    int top_row_ = 1;

    std::array<ConsoleCell, SCREEN_COLUMNS * SCREEN_ROWS> shown_{};
    bool shown_valid_ = false;
    bool notice_shown_ = false;
    CONSOLE_CURSOR_INFO cursor_{};
    bool cursor_known_ = false;
    COORD cursor_at_{-1, -1};
};

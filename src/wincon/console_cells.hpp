// What the Windows console is given for the screen model: each cell as its character in UTF-16
// and its attribute word, and the notice shown in place of the screen while the window is too
// small. Pure (no windows.h here), so tables test it on every system.
#pragma once

#include "pc/screen.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

// The smallest window that shows the screen: no screen draws on row 25 but by scrolling, so a
// window of 24 rows shows all of it (the view follows a cursor on row 25), as on a terminal.
inline constexpr int MIN_WINDOW_COLUMNS = SCREEN_COLUMNS;
inline constexpr int MIN_WINDOW_ROWS = SCREEN_ROWS - 1;

struct ConsoleCell {
    char16_t ch = u' ';
    std::uint16_t attr = 0;
    bool operator==(const ConsoleCell&) const = default;
};

// The console's attribute bits are the PC's own (blue 1, green 2, red 4, bright 8, the background
// the same four bits above): the byte goes as it stands. Its bit 7, blink on the PC, is the
// console's bright background, as the PC's colour mode without blink shows it.
ConsoleCell console_cell_for(Cell cell);

// The cursor's height in percent of a cell, as CONSOLE_CURSOR_INFO takes it: the PC's normal
// cursor is an underline, two scan lines of eight. 0: hidden.
std::uint32_t console_cursor_size(CursorShape shape);

// The notice for a window of columns x rows, word-wrapped into out (columns x rows cells, row
// after row): the program's blank everywhere else.
void draw_size_notice(int columns, int rows, std::span<ConsoleCell> out);

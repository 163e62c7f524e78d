// The 80x25 PC text screen as plain memory, and the operations every screen is drawn with.
// Nothing here does I/O: a renderer mirrors the model into a real terminal.
#pragma once

#include "pc/attributes.hpp"
#include "text/glyphs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <variant>

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = ATTR_STARTUP;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells{};
    int column = 1; // 1-based, always on the screen
    int row = 1;
    std::uint8_t attr = ATTR_STARTUP;
    CursorShape cursor_shape = CURSOR_NORMAL;
    // Bells written since the renderer last looked; the renderer rings and resets it.
    int pending_bells = 0;

    const Cell& at(int col, int r) const { return cells[index_of(col, r)]; }
    Cell& at(int col, int r) { return cells[index_of(col, r)]; }

    // Callers keep col and r on the screen, so the index is never negative.
    static std::size_t index_of(int col, int r) {
        return static_cast<std::size_t>((r - 1) * SCREEN_COLUMNS + (col - 1));
    }
};

void screen_clear(Screen& screen);
void screen_clear_eol(Screen& screen);
void screen_goto(Screen& screen, int column, int row);
void screen_set_attr(Screen& screen, std::uint8_t attr);
void screen_cursor(Screen& screen, CursorShape shape);
void screen_put_char(Screen& screen, std::uint8_t byte);

// Draws each byte in the current attribute, controls included, wrapping and scrolling as
// screen_put_char does.
void screen_put_glyphs(Screen& screen, Glyphs glyphs);

// How every run leaves the screen: cleared bright white on blue, the normal cursor shown.
void screen_final_clear(Screen& screen);

// One argument of screen_print: "%s" takes a zero-terminated text, written as screen_put_char
// does, or Glyphs, drawn as screen_put_glyphs does; "%d" a signed 16-bit number.
using PrintArg = std::variant<const char*, std::int16_t, Glyphs>;

void screen_print_args(Screen& screen, const char* format, std::initializer_list<PrintArg> args);

template <typename T> PrintArg to_print_arg(T value) {
    if constexpr (std::is_integral_v<T>) {
        return static_cast<std::int16_t>(value); // "%d" prints 16 bits, as the PC did
    } else if constexpr (std::is_same_v<T, Glyphs>) {
        return value;
    } else {
        return static_cast<const char*>(value);
    }
}

template <typename... Args> void screen_print(Screen& screen, const char* format, Args... args) {
    screen_print_args(screen, format, {to_print_arg(args)...});
}

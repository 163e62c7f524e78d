/*
 * Turns bytes and formatted text into cells of the screen model, with the cursor and the current
 * attribute in Screen as the state the routines share. Printed text passes through
 * screen_put_char, which acts on four control bytes, or through screen_put_glyphs, which draws
 * every byte. Both draw with draw_cell, which advances the cursor and wraps or scrolls when a row
 * is full.
 */
#include "pc/screen.hpp"

#include <cstdio>

namespace {

void fill_row(Screen& screen, int row, int from_column) {
    for (int col = from_column; col <= SCREEN_COLUMNS; ++col) {
        screen.at(col, row) = Cell{' ', screen.attr};
    }
}

void scroll_up(Screen& screen) {
    // Goes from top to bottom, so each row is copied upwards before it is overwritten itself. The
    // last row is then blanked in the current attribute, not in that of the text that left it.
    for (int r = 1; r < SCREEN_ROWS; ++r) {
        for (int col = 1; col <= SCREEN_COLUMNS; ++col) {
            screen.at(col, r) = screen.at(col, r + 1);
        }
    }
    fill_row(screen, SCREEN_ROWS, 1);
}

// A row step past the bottom scrolls instead, keeping the cursor on the last row.
void next_row(Screen& screen) {
    if (screen.row == SCREEN_ROWS) {
        scroll_up(screen);
    } else {
        ++screen.row;
    }
}

// Any byte drawn as its glyph; past column 80 the cursor goes on at the next row's start.
// Inlined: it is the work of every character the screens print.
[[gnu::always_inline]] inline void draw_cell(Screen& screen, std::uint8_t byte) {
    screen.at(screen.column, screen.row) = Cell{byte, screen.attr};
    // The wrap comes at once, not with the next byte: drawing in column 80 of row 25 scrolls the
    // screen and leaves the cursor in column 1 of row 25.
    if (++screen.column > SCREEN_COLUMNS) {
        screen.column = 1;
        next_row(screen);
    }
}

} // namespace

void screen_clear(Screen& screen) {
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        fill_row(screen, r, 1);
    }
    screen.column = 1;
    screen.row = 1;
}

void screen_clear_eol(Screen& screen) {
    fill_row(screen, screen.row, screen.column);
}

void screen_goto(Screen& screen, int column, int row) {
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) {
        return;
    }
    screen.column = column;
    screen.row = row;
}

void screen_set_attr(Screen& screen, std::uint8_t attr) {
    screen.attr = attr;
}

void screen_cursor(Screen& screen, CursorShape shape) {
    screen.cursor_shape = shape;
}

void screen_put_char(Screen& screen, std::uint8_t byte) {
    switch (byte) {
    case 7:
        ++screen.pending_bells;
        return;
    case 8:
        // Only moves the cursor: the cell keeps its glyph, and column 1 does not lead back to the
        // row above.
        if (screen.column > 1) {
            --screen.column;
        }
        return;
    case 10:
        // The column stays as it is; reaching the start of the row takes a 13 as well.
        next_row(screen);
        return;
    case 13:
        screen.column = 1;
        return;
    default:
        break;
    }
    draw_cell(screen, byte);
}

void screen_put_glyphs(Screen& screen, Glyphs glyphs) {
    for (std::size_t i = 0; i < glyphs.count; ++i) {
        draw_cell(screen, glyphs.bytes[i]);
    }
}

void screen_final_clear(Screen& screen) {
    screen_cursor(screen, CURSOR_NORMAL);
    // Must come before the clear, which fills the cells with screen.attr.
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
}

void screen_print_args(Screen& screen, const char* format, std::initializer_list<PrintArg> args) {
    const PrintArg* next = args.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        // A % before any other letter, or with no argument left, is printed as it stands, so "%%"
        // gives two percent signs.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != args.end()) {
            const Glyphs* glyphs = std::get_if<Glyphs>(next);
            if (p[1] == 's' && glyphs != nullptr) {
                screen_put_glyphs(screen, *glyphs);
            } else if (p[1] == 's') {
                for (const char* s = std::get<const char*>(*next); *s != '\0'; ++s) {
                    screen_put_char(screen, static_cast<std::uint8_t>(*s));
                }
            } else {
                // The longest value, -32768, needs six characters and the terminator, so it fits.
                char digits[8];
                std::snprintf(digits, sizeof digits, "%d",
                              static_cast<int>(std::get<std::int16_t>(*next)));
                for (const char* s = digits; *s != '\0'; ++s) {
                    screen_put_char(screen, static_cast<std::uint8_t>(*s));
                }
            }
            ++next;
            ++p;
            continue;
        }
        screen_put_char(screen, static_cast<std::uint8_t>(*p));
    }
}

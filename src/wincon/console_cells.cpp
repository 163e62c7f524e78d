/*
 * Converts the model's cells and cursor shapes to console values and wraps the size notice into a
 * caller's array. It keeps no state and makes no console calls; ConsoleRenderer writes the results
 * out.
 */
#include "wincon/console_cells.hpp"

#include "text/cp437.hpp"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* NOTICE_FORMAT =
    "zibedit needs a console window of at least %dx%d; this one is %dx%d. Enlarge the window to "
    "see the screen; until then keys do nothing.";

// The notice in the console's own grey on black, as a terminal's own colours show it.
constexpr std::uint16_t NOTICE_ATTR = 0x07;

// The PC's normal cursor: scan lines 6 and 7 of a cell of 8.
constexpr std::uint32_t UNDERLINE_PERCENT = 25;

} // namespace

ConsoleCell console_cell_for(Cell cell) {
    // CP437's characters all lie in the Basic Multilingual Plane, so one UTF-16 unit holds each.
    return {static_cast<char16_t>(cp437_to_unicode(cell.ch)), cell.attr};
}

std::uint32_t console_cursor_size(CursorShape shape) {
    return shape == CURSOR_HIDDEN ? 0 : UNDERLINE_PERCENT;
}

void draw_size_notice(int columns, int rows, std::span<ConsoleCell> out) {
    for (ConsoleCell& cell : out) {
        cell = {u' ', NOTICE_ATTR};
    }
    // A negative width would become a huge std::size_t below.
    if (columns <= 0 || rows <= 0) {
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, NOTICE_FORMAT, MIN_WINDOW_COLUMNS, MIN_WINDOW_ROWS, columns,
                  rows);
    std::string_view rest = text;
    const auto width = static_cast<std::size_t>(columns);
    for (int row = 0; row < rows && !rest.empty(); ++row) {
        std::size_t length = rest.size();
        if (length > width) {
            // The search includes index width, just past the row: at width 15 the first row is
            // "zibedit needs a", filling it. A word longer than the row is cut.
            const std::size_t space = rest.rfind(' ', width);
            length = space == std::string_view::npos || space == 0 ? width : space;
        }
        const std::size_t start = static_cast<std::size_t>(row) * width;
        for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
            out[start + i].ch = static_cast<char16_t>(rest[i]);
        }
        rest.remove_prefix(length);
        // Drops the space at the break, so the next row starts with a word.
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
    }
}

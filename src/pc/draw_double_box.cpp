/*
 * Draws the frame as a top edge, two vertical sides and a bottom edge, moving the cursor to the
 * start of each piece and leaving it just past the bottom right corner.
 */
#include "pc/draw_double_box.hpp"

namespace {

// Code page 437 double-line frame pieces.
constexpr std::uint8_t BOX_TOP_LEFT = 0xC9;
constexpr std::uint8_t BOX_TOP_RIGHT = 0xBB;
constexpr std::uint8_t BOX_BOTTOM_LEFT = 0xC8;
constexpr std::uint8_t BOX_BOTTOM_RIGHT = 0xBC;
constexpr std::uint8_t BOX_HORIZONTAL = 0xCD;
constexpr std::uint8_t BOX_VERTICAL = 0xBA;

void edge(Screen& screen, int left, int row, int width, std::uint8_t first, std::uint8_t last) {
    screen_goto(screen, left, row);
    screen_put_char(screen, first);
    for (int i = 0; i < width - 1; ++i) {
        screen_put_char(screen, BOX_HORIZONTAL);
    }
    screen_put_char(screen, last);
}

} // namespace

void draw_double_box(Screen& screen, std::int16_t top, std::int16_t width, std::int16_t height) {
    // A width of 40 gives left = 19 and puts the right side in column 59. Widths up to 76 keep
    // left at 1 or more; screen_goto ignores column 0, so the cursor would stay where it was.
    const int left = (SCREEN_COLUMNS - width) / 2 - 1;
    edge(screen, left, top, width, BOX_TOP_LEFT, BOX_TOP_RIGHT);
    for (int row = top + 1; row <= top + height - 1; ++row) {
        screen_goto(screen, left, row);
        screen_put_char(screen, BOX_VERTICAL);
    }
    for (int row = top + 1; row <= top + height - 1; ++row) {
        screen_goto(screen, left + width, row);
        screen_put_char(screen, BOX_VERTICAL);
    }
    edge(screen, left, top + height, width, BOX_BOTTOM_LEFT, BOX_BOTTOM_RIGHT);
}

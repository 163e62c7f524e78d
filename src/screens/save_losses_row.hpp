// The save question's row about what a save leaves out of the file as read.
#pragma once

#include "files/list_reading.hpp"
#include "pc/screen.hpp"

#include <array>
#include <cstddef>

inline constexpr int SAVE_LOSSES_COLUMN = 10;
inline constexpr int SAVE_LOSSES_ROW = 16;

// The row's text, "Not saved: 3 comments, 2 hidden lines, ...", only the kinds of loss there are;
// empty when there is none. Never longer than a screen row.
struct SaveLossesText {
    std::array<char, SCREEN_COLUMNS + 1> text{};
    std::size_t length = 0;
};
SaveLossesText save_losses_text(const SaveLosses& losses);

// Draws the text on its row, from column 10, or further left where a long one needs the room, so
// that it ends by column 80. Draws nothing when nothing is lost.
void draw_save_losses(Screen& screen, const SaveLosses& losses);

// The save question's rows about what is lost: row 16, what a save leaves out of the file as
// read; row 17, what the next load will not read back of the text typed into the list.
#pragma once

#include "files/list_reading.hpp"
#include "pc/screen.hpp"
#include "state/edit_state.hpp"

#include <array>
#include <cstddef>

inline constexpr int SAVE_LOSSES_COLUMN = 10;
inline constexpr int SAVE_LOSSES_ROW = 16;
// Below it: the two texts together would not fit one row of 80 columns.
inline constexpr int TYPED_LOSSES_ROW = 17;

// A row's text, never longer than a screen row; empty when there is nothing to tell.
struct SaveLossesText {
    std::array<char, SCREEN_COLUMNS + 1> text{};
    std::size_t length = 0;
};

// "A save leaves out: 3 comments, 2 hidden lines, ...", only the kinds of loss there are; in
// shorter words where the long ones would run past the row, and ending in "..." where even
// those would.
SaveLossesText save_losses_text(const SaveLosses& losses);

// What the next load makes of the lines typed into the list (files/typed_line_loss.hpp): the
// lines it cuts, counted with the reason, and the first line that starts with ';' or a space,
// which hides itself and every line after it. The fifth line the editor gives a defaults file is
// the editor's own and not told.
SaveLossesText typed_losses_text(const LineTable& table, FileKind kind);

// Draws a row's text from column 10, or further left where a long one needs the room, so that it
// ends by column 80. Draws nothing for an empty text.
void draw_losses_row(Screen& screen, int row, const SaveLossesText& text);

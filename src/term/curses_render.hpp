// The mirror of the screen model in the terminal: copies the cells that changed since the last
// render into ncurses, which sends the fewest bytes for them; places and shapes the cursor.
#pragma once

#include "pc/screen.hpp"
#include "term/look.hpp"

#include <array>
#include <bitset>

class CursesRenderer {
  public:
    // Reads what the terminal can show; after newterm.
    void start(bool utf8);

    // Brings the terminal up to date with the model. A window smaller than the PC screen shows
    // a notice in place of it.
    void render(Screen& model);

    // Draws everything anew at the next render: the terminal may have moved or dropped what it
    // showed (after a resize).
    void invalidate();

    // As invalidate, and the cursor's visibility and shape are sent again too: the terminal was
    // someone else's meanwhile (the program was stopped).
    void forget_terminal();

    // Gives the terminal its own cursor shape back, if it was changed; part of the restore. A
    // fault writes the same bytes, handed to fault_restore at start.
    void reset_cursor_shape();

  private:
    void start_repaint();
    void show_notice();
    void draw_cells(int row, int first, int count, const Cell* cells);
    void show_cursor(bool visible);
    short made_pair(short pair);

    bool utf8_ = false;
    ColourMode colours_ = ColourMode::Mono;

    // The cells as the terminal now shows them, so a render sends only what changed.
    std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> shown_{};
    bool shown_valid_ = false;
    int cursor_state_ = -1;    // unknown until first set
    bool cursor_hides_ = true; // false once curs_set(0) has failed: the terminal cannot hide it

    const char* set_shape_ = nullptr;    // terminfo Ss
    std::array<char, 32> reset_shape_{}; // DECSCUSR 0 where Ss is DECSCUSR, else Se
    bool shape_set_ = false;             // changed since the start: reset at the end
    bool shape_shown_ = false;           // the PC's shape is the terminal's now

    std::bitset<MAX_PAIR + 1> pairs_made_; // pair 0 is the terminal's own
};

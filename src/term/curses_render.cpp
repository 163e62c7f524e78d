#include "term/curses_render.hpp"

#include "term/capability_format.hpp"
#include "term/curses_keys.hpp"
#include "term/fault_restore.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

// DECSCUSR 3: a blinking underline, the PC's normal cursor.
constexpr int UNDERLINE_CURSOR = 3;
// DECSCUSR 0: the shape the user gave the terminal. Se names one fixed shape instead (a steady
// block in xterm's description), which need not be the user's.
constexpr const char* TERMINAL_OWN_CURSOR = "\x1b[0 q";

// Whether Ss is DECSCUSR itself, so that the terminal takes its parameter 0 too.
bool decscusr_shaped(const char* set_shape) {
    constexpr std::string_view DECSCUSR_3 = "\x1b[3 q";
    constexpr std::string_view DECSCUSR_5 = "\x1b[5 q";
    return std::string_view(tiparm(set_shape, 3)) == DECSCUSR_3 &&
           std::string_view(tiparm(set_shape, 5)) == DECSCUSR_5;
}

// The notice's text, given the window's width and height.
constexpr const char* NOTICE_FORMAT =
    "zibedit needs a terminal of at least %dx%d; this one is %dx%d. Enlarge the window to see "
    "the screen again. Keys still reach zibedit meanwhile.";

// pair_colours speaks the ANSI numbering, which is curses' own.
static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
              COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7);

int put_terminal_byte(int c) {
    return std::putc(c, stdout);
}

attr_t curses_video(std::uint8_t video) {
    attr_t attrs = A_NORMAL;
    if ((video & VIDEO_BOLD) != 0) {
        attrs |= A_BOLD;
    }
    if ((video & VIDEO_DIM) != 0) {
        attrs |= A_DIM;
    }
    if ((video & VIDEO_REVERSE) != 0) {
        attrs |= A_REVERSE;
    }
    return attrs;
}

// ncurses fills its WACS_* table when the terminal is set up, so these are looked up each time.
const cchar_t* curses_piece(LinePiece piece) {
    switch (piece) {
    case LinePiece::Vertical:
        return WACS_VLINE;
    case LinePiece::Horizontal:
        return WACS_HLINE;
    case LinePiece::TopLeft:
        return WACS_ULCORNER;
    case LinePiece::TopRight:
        return WACS_URCORNER;
    case LinePiece::BottomLeft:
        return WACS_LLCORNER;
    case LinePiece::BottomRight:
        return WACS_LRCORNER;
    case LinePiece::LeftTee:
        return WACS_LTEE;
    case LinePiece::RightTee:
        return WACS_RTEE;
    case LinePiece::TopTee:
        return WACS_TTEE;
    case LinePiece::BottomTee:
        return WACS_BTEE;
    case LinePiece::Cross:
        return WACS_PLUS;
    case LinePiece::Shade:
        return WACS_CKBOARD;
    case LinePiece::Block:
        return WACS_BLOCK;
    case LinePiece::None:
        break;
    }
    return nullptr;
}

cchar_t curses_cell(const CellFace& face, short pair) {
    wchar_t text[CCHARW_MAX + 1] = {static_cast<wchar_t>(face.glyph.ch), L'\0'};
    attr_t attrs = curses_video(face.look.video);
    if (const cchar_t* piece = curses_piece(face.glyph.piece)) {
        attr_t piece_attrs = A_NORMAL;
        short piece_pair = 0;
        getcchar(piece, text, &piece_attrs, &piece_pair, nullptr);
        attrs |= piece_attrs; // A_ALTCHARSET, where the terminal draws lines that way
    }
    cchar_t out;
    setcchar(&out, text, attrs, pair, nullptr);
    return out;
}

} // namespace

void CursesRenderer::start(bool utf8) {
    utf8_ = utf8;
    colours_ = ColourMode::Mono;
    if (has_colors() && start_color() == OK) {
        colours_ = colour_mode_for(COLORS, COLOR_PAIRS);
    }
    // A description (a user's own, compiled with tic -x) may give Ss a string parameter: given
    // the number a shape is, tiparm would read memory at it. Such an Ss is treated as absent.
    set_shape_ = terminal_string("Ss");
    if (set_shape_ != nullptr && !takes_numbers_only(set_shape_)) {
        set_shape_ = nullptr;
    }
    // Worked out now, into a buffer of its own: the reset is part of the restore after a fault.
    reset_shape_.fill('\0');
    const char* reset = nullptr;
    if (set_shape_ != nullptr) {
        reset = decscusr_shaped(set_shape_) ? TERMINAL_OWN_CURSOR : terminal_string("Se");
        if (reset == nullptr) {
            reset = tiparm(set_shape_, 0);
        }
    }
    if (reset != nullptr && std::strlen(reset) < reset_shape_.size()) {
        std::strcpy(reset_shape_.data(), reset);
    }
    fault_restore_set(RestorePart::CursorShape, reset_shape_.data(), false);
}

// A pair is made the first time a cell needs it: a screen uses a handful, and making all of
// them at start shows in bench/run's start-up figure.
short CursesRenderer::made_pair(short pair) {
    const auto index = static_cast<std::size_t>(pair);
    if (pair == 0 || pairs_made_[index]) {
        return pair;
    }
    const PairColours colours = pair_colours(pair, colours_);
    init_pair(pair, colours.foreground, colours.background);
    pairs_made_[index] = true;
    return pair;
}

// A run of cells of one row goes to ncurses in one call that copies them as they are: a mirror of
// a cell grid needs none of the wrapping, cursor movement and control-character handling of
// wadd_wch (bench/run's redraw figure tells the difference). Neighbours alike (blanks, frame
// edges) share one conversion.
void CursesRenderer::draw_cells(int row, int first, int count, const Cell* cells) {
    std::array<cchar_t, SCREEN_COLUMNS> out;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        if (i > 0 && cells[i] == cells[i - 1]) {
            out[i] = out[i - 1];
        } else {
            const CellFace face = face_for(cells[i], colours_, utf8_);
            out[i] = curses_cell(face, made_pair(face.look.pair));
        }
    }
    mvwadd_wchnstr(stdscr, row - 1, first - 1, out.data(), count);
}

void CursesRenderer::show_cursor(bool visible) {
    if (cursor_state_ != static_cast<int>(visible)) {
        const int was = curs_set(visible ? 1 : 0);
        if (!visible) {
            cursor_hides_ = was != ERR;
        }
        cursor_state_ = visible ? 1 : 0;
    }
}

// The notice, word-wrapped to whatever width there is, in the terminal's own colours.
void CursesRenderer::show_notice() {
    char text[256];
    std::snprintf(text, sizeof text, NOTICE_FORMAT, SCREEN_COLUMNS, SCREEN_ROWS, COLS, LINES);
    werase(stdscr);
    std::string_view rest = text;
    const auto width = static_cast<std::size_t>(COLS);
    for (int row = 0; row < LINES && !rest.empty(); ++row) {
        std::size_t length = rest.size();
        if (length > width) {
            const std::size_t space = rest.rfind(' ', width);
            length = space == std::string_view::npos || space == 0 ? width : space;
        }
        mvwaddnstr(stdscr, row, 0, rest.data(), static_cast<int>(length));
        rest.remove_prefix(length);
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
    }
    show_cursor(false);
    shown_valid_ = false; // the screen comes back whole once the window is large enough
}

// A window the PC screen's size is first filled with the PC's blank by werase, far cheaper than
// drawing every cell, so that only the cells that differ from it are drawn. A larger window
// keeps the terminal's own colours beyond the PC screen: there a plain erase comes first and
// every cell is drawn.
void CursesRenderer::start_repaint() {
    if (LINES != SCREEN_ROWS || COLS != SCREEN_COLUMNS) {
        werase(stdscr);
        return;
    }
    const Cell blank{' ', ATTR_NORMAL};
    const CellFace blank_face = face_for(blank, colours_, utf8_);
    const cchar_t pc_blank = curses_cell(blank_face, made_pair(blank_face.look.pair));
    cchar_t plain_blank;
    setcchar(&plain_blank, L" ", A_NORMAL, 0, nullptr);
    wbkgrndset(stdscr, &pc_blank);
    werase(stdscr);
    // Back to the plain background and attributes: ncurses merges both into every cell drawn.
    wbkgrndset(stdscr, &plain_blank);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    shown_.fill(blank);
    shown_valid_ = true;
}

void CursesRenderer::render(Screen& model) {
    if (LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS) {
        show_notice();
    } else {
        if (!shown_valid_) {
            start_repaint();
        }
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            const Cell* cells = &model.at(1, row);
            Cell* shown_row = &shown_[static_cast<std::size_t>(row - 1) * SCREEN_COLUMNS];
            for (int column = 0; column < SCREEN_COLUMNS;) {
                if (shown_valid_ && shown_row[column] == cells[column]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < SCREEN_COLUMNS &&
                       (!shown_valid_ || shown_row[column] != cells[column])) {
                    shown_row[column] = cells[column];
                    ++column;
                }
                draw_cells(row, first + 1, column - first, cells + first);
            }
        }
        shown_valid_ = true;
        const bool visible = model.cursor_shape != CURSOR_HIDDEN;
        show_cursor(visible);
        // A hidden cursor may stay wherever the update leaves it: moving it costs bytes for
        // nothing anyone sees. A terminal that cannot hide it shows it where the PC's would be.
        const bool seen = visible || !cursor_hides_;
        leaveok(stdscr, !seen);
        if (seen) {
            wmove(stdscr, model.row - 1, model.column - 1);
        }
    }
    wnoutrefresh(stdscr);
    doupdate();
    // The shape goes after ncurses has written everything, on the same stream, so it cannot
    // land inside one of ncurses' own sequences.
    if (cursor_state_ == 1 && !shape_shown_ && set_shape_ != nullptr) {
        tputs(tiparm(set_shape_, UNDERLINE_CURSOR), 1, put_terminal_byte);
        std::fflush(stdout);
        shape_shown_ = true;
        shape_set_ = true;
        fault_restore_arm(RestorePart::CursorShape, true);
    }
    for (; model.pending_bells > 0; --model.pending_bells) {
        beep();
    }
}

void CursesRenderer::invalidate() {
    shown_valid_ = false;
    clearok(curscr, TRUE);
}

void CursesRenderer::forget_terminal() {
    invalidate();
    cursor_state_ = -1;
    shape_shown_ = false;
}

void CursesRenderer::reset_cursor_shape() {
    if (!shape_set_) {
        return;
    }
    if (reset_shape_[0] != '\0') {
        tputs(reset_shape_.data(), 1, put_terminal_byte);
        std::fflush(stdout);
    }
    shape_set_ = false;
    shape_shown_ = false;
}

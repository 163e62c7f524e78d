#include "console/terminal.hpp"

#include "console/cp437.hpp"
#include "console/key_decoder.hpp"

#include <array>
#include <bitset>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <string_view>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

// How long a read waits before looking at the signal flag again.
constexpr int POLL_MS = 100;
// Escape must come through quickly; ncurses' own default is a full second.
constexpr int ESCAPE_DELAY_MS = 25;
// DECSCUSR 3: a blinking underline, the PC's normal cursor.
constexpr int UNDERLINE_CURSOR = 3;

constexpr const char* NOTICE_FORMAT =
    "zibedit needs a terminal of at least 80x25; this one is %dx%d. Enlarge the window to see "
    "the screen again. Keys still reach zibedit meanwhile.";

constexpr int TERMINATING_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// The first terminating signal, for the read loop to act on: a handler can do nothing more
// that is safe.
volatile std::sig_atomic_t pending_signal = 0;

void on_terminating_signal(int sig) {
    if (pending_signal == 0) {
        pending_signal = sig;
    }
}

// PC colour numbers to curses' (red and blue, cyan and brown trade places).
constexpr short CURSES_COLOURS[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { Mono, Eight, Sixteen };

// How a PC attribute is drawn: curses attributes, a colour pair, and whether the glyph must be
// drawn as a blank because the colours cannot hide it.
struct CellLook {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    bool blank = false;
};

// The one place where colours are fitted to what the terminal has. Bits 0-3 are the foreground
// (bit 3 bright), bits 4-6 the background.
CellLook look_for(std::uint8_t attr, ColourMode mode) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    switch (mode) {
    case ColourMode::Sixteen:
        return {A_NORMAL, static_cast<short>(1 + bg * 16 + fg), false};
    case ColourMode::Eight: {
        // Bold is the old way to ask for bright; terminals that show bold as bold alone lose
        // the brightness but keep the text readable.
        const attr_t bright = (fg & 8) != 0 ? A_BOLD : A_NORMAL;
        const int index = bg * 8 + (fg & 7);
        if (index != 0) {
            return {bright, static_cast<short>(index), false};
        }
        // Pair 0 is the terminal's own colours, so black on black has no pair of its own: its
        // text is invisible on the PC, and dark grey is drawn as dim grey.
        const short grey_on_black = 7;
        return {(fg & 8) != 0 ? A_DIM : A_NORMAL, grey_on_black, (fg & 8) == 0};
    }
    case ColourMode::Mono:
        break;
    }
    // Without colours, black and blue pass as the ordinary backgrounds and white as the
    // ordinary text: everything else stands out by reverse video or bold.
    attr_t attrs = A_NORMAL;
    if (bg != 0 && bg != 1) {
        attrs |= A_REVERSE;
    }
    if ((fg & 8) != 0 && fg != 15) {
        attrs |= A_BOLD;
    }
    return {attrs, 0, (fg & 7) == bg && (fg & 8) == 0};
}

// Outside a UTF-8 locale the frames still come out as lines through the terminal's line
// drawing set. It has no double lines (ncurses' WACS_D_* fall back to "+-+" there), so double
// and mixed pieces use the single piece of the same shape.
const cchar_t* line_piece(std::uint8_t byte) {
    switch (byte) {
    case 0xB3:
    case 0xBA:
        return WACS_VLINE;
    case 0xC4:
    case 0xCD:
        return WACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
        return WACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
        return WACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
        return WACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
        return WACS_LRCORNER;
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
        return WACS_LTEE;
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
        return WACS_RTEE;
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
        return WACS_TTEE;
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
        return WACS_BTEE;
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
        return WACS_PLUS;
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return WACS_CKBOARD;
    case 0xDB:
        return WACS_BLOCK;
    default:
        return nullptr;
    }
}

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
        return nullptr;
    }
    return value;
}

int put_terminal_byte(int c) {
    return std::putc(c, stdout);
}

// A key code ncurses made from a sequence, with the key it stands for.
struct Binding {
    int code;
    TermKey key;
};

// xterm's numbering of F13-F63 (Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift with F1-F12), for a
// terminal whose description gives a function key in a form key_for_sequence does not read.
TermKey xterm_function_key(int number) {
    constexpr std::uint8_t BLOCK_MODIFIERS[] = {
        MOD_NONE, MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_ALT, MOD_ALT | MOD_SHIFT};
    const int block = (number - 1) / 12;
    const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (number - 1) % 12);
    return {key, BLOCK_MODIFIERS[block]};
}

// The key behind one of curses' own key codes, the same on every terminal.
std::optional<TermKey> standard_key(int code) {
    switch (code) {
    case KEY_UP:
        return TermKey{NamedKey::Up};
    case KEY_DOWN:
        return TermKey{NamedKey::Down};
    case KEY_LEFT:
        return TermKey{NamedKey::Left};
    case KEY_RIGHT:
        return TermKey{NamedKey::Right};
    case KEY_HOME:
    case KEY_A1:
        return TermKey{NamedKey::Home};
    case KEY_END:
    case KEY_C1:
    case KEY_LL:
        return TermKey{NamedKey::End};
    case KEY_PPAGE:
    case KEY_A3:
        return TermKey{NamedKey::PageUp};
    case KEY_NPAGE:
    case KEY_C3:
        return TermKey{NamedKey::PageDown};
    case KEY_IC:
        return TermKey{NamedKey::Insert};
    case KEY_DC:
        return TermKey{NamedKey::Delete};
    case KEY_BACKSPACE:
        return TermKey{NamedKey::Backspace};
    case KEY_ENTER:
        return TermKey{NamedKey::Enter};
    case KEY_BTAB:
        return TermKey{NamedKey::Tab, MOD_SHIFT};
    case KEY_SR:
        return TermKey{NamedKey::Up, MOD_SHIFT};
    case KEY_SF:
        return TermKey{NamedKey::Down, MOD_SHIFT};
    case KEY_SLEFT:
        return TermKey{NamedKey::Left, MOD_SHIFT};
    case KEY_SRIGHT:
        return TermKey{NamedKey::Right, MOD_SHIFT};
    case KEY_SHOME:
        return TermKey{NamedKey::Home, MOD_SHIFT};
    case KEY_SEND:
        return TermKey{NamedKey::End, MOD_SHIFT};
    case KEY_SPREVIOUS:
        return TermKey{NamedKey::PageUp, MOD_SHIFT};
    case KEY_SNEXT:
        return TermKey{NamedKey::PageDown, MOD_SHIFT};
    case KEY_SIC:
        return TermKey{NamedKey::Insert, MOD_SHIFT};
    case KEY_SDC:
        return TermKey{NamedKey::Delete, MOD_SHIFT};
    default:
        return std::nullopt;
    }
}

} // namespace

struct TerminalKeys::Session {
    SCREEN* screen = nullptr;
    bool active = false;
    bool utf8 = false;
    ColourMode colours = ColourMode::Mono;
    int escape_delay = ESCAPE_DELAY_MS;

    // The cells as the terminal now shows them, so a render sends only what changed.
    std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> shown{};
    bool shown_valid = false;
    int cursor_state = -1;    // unknown until first set
    bool cursor_hides = true; // false once curs_set(0) has failed: the terminal cannot hide it

    const char* set_shape = nullptr;   // terminfo Ss
    const char* reset_shape = nullptr; // terminfo Se
    bool shape_set = false;

    KeyDecoder decoder;
    std::array<Binding, 160> bindings{};
    int binding_count = 0;
    bool keys_learned = false;
    bool keypad_on = false;

    std::bitset<129> pairs_made; // pair 0 is the terminal's own

    std::array<struct sigaction, std::size(TERMINATING_SIGNALS)> old_terminating{};
    std::array<struct sigaction, std::size(CRASH_SIGNALS)> old_crash{};

    void install_signal_handlers();
    void remove_signal_handlers();
    void set_up_colours();
    short made_pair(short pair);
    void learn_keys();
    void bind(int code, TermKey key);
    std::optional<TermKey> bound_key(int code) const;
    std::optional<TermKey> translate(int code);
    void start_repaint();
    void render(Screen& model);
    void show_notice();
    cchar_t glyph_for(const Cell& cell);
    void draw_cells(int row, int first, int count, const Cell* cells);
    void show_cursor(bool visible);
    void resized(Screen& model);
    bool input_gone() const;
    void restore();
};

namespace {

// The session whose terminal a crash must give back.
TerminalKeys::Session* crashing_session = nullptr;

void on_crash_signal(int sig) {
    // Best effort: the program is in an unknown state, but a terminal left raw and hidden is
    // worse than a second fault here, after which the default action (now in place) ends it.
    if (crashing_session != nullptr) {
        crashing_session->restore();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void TerminalKeys::Session::install_signal_handlers() {
    pending_signal = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read cut short by the signal returns, and the loop sees the flag sooner.
    action.sa_handler = on_terminating_signal;
    for (std::size_t i = 0; i < std::size(TERMINATING_SIGNALS); ++i) {
        sigaction(TERMINATING_SIGNALS[i], &action, &old_terminating[i]);
    }
    action.sa_handler = on_crash_signal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) {
        sigaction(CRASH_SIGNALS[i], &action, &old_crash[i]);
    }
}

void TerminalKeys::Session::remove_signal_handlers() {
    for (std::size_t i = 0; i < std::size(TERMINATING_SIGNALS); ++i) {
        sigaction(TERMINATING_SIGNALS[i], &old_terminating[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i) {
        sigaction(CRASH_SIGNALS[i], &old_crash[i], nullptr);
    }
}

// Where the terminal has 16 colours a pair stands for every foreground on every background (128),
// else for the 64 dim ones but pair 0, the terminal's own, which cannot be changed without
// use_default_colors (that would let its background show through the PC screen). A pair is made
// the first time a cell needs it: a screen uses a handful, and each init_pair costs ncurses as
// much work as drawing a dozen cells.
void TerminalKeys::Session::set_up_colours() {
    colours = ColourMode::Mono;
    if (!has_colors() || start_color() != OK) {
        return;
    }
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
        colours = ColourMode::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colours = ColourMode::Eight;
    }
}

short TerminalKeys::Session::made_pair(short pair) {
    if (pair == 0 || pairs_made[static_cast<std::size_t>(pair)]) {
        return pair;
    }
    if (colours == ColourMode::Sixteen) {
        const int fg = (pair - 1) % 16;
        const int bg = (pair - 1) / 16;
        init_pair(pair, static_cast<short>(CURSES_COLOURS[fg & 7] + (fg & 8)), CURSES_COLOURS[bg]);
    } else {
        init_pair(pair, CURSES_COLOURS[pair % 8], CURSES_COLOURS[pair / 8]);
    }
    pairs_made[static_cast<std::size_t>(pair)] = true;
    return pair;
}

void TerminalKeys::Session::bind(int code, TermKey key) {
    if (code <= 0 || binding_count == static_cast<int>(bindings.size())) {
        return;
    }
    bindings[binding_count++] = {code, key};
}

// What the function keys and the modified cursor keys mean differs between terminals (F13 is
// Shift+F1 to xterm, Shift+F3 to the Linux console), so it is read from the sequences the
// terminal description gives them, with the decoder that reads unknown sequences too. Done when
// the first such key arrives rather than at start-up, which it would slow by a tenth.
void TerminalKeys::Session::learn_keys() {
    keys_learned = true;
    binding_count = 0;
    for (int number = 1; number <= 63; ++number) {
        char name[8];
        std::snprintf(name, sizeof name, "kf%d", number);
        const char* sequence = string_capability(name);
        if (sequence == nullptr) {
            continue;
        }
        bind(KEY_F(number), key_for_sequence(sequence).value_or(xterm_function_key(number)));
    }
    // ncurses' extended names for modified keys: "kLFT5" is Ctrl+Left; the digit is xterm's
    // modifier parameter, and the bare name means Shift.
    constexpr const char* BASES[] = {"kUP",  "kDN",  "kLFT", "kRIT", "kHOM",
                                     "kEND", "kNXT", "kPRV", "kIC",  "kDC"};
    constexpr const char* SUFFIXES[] = {"", "2", "3", "4", "5", "6", "7", "8"};
    for (const char* base : BASES) {
        for (const char* suffix : SUFFIXES) {
            char name[12];
            std::snprintf(name, sizeof name, "%s%s", base, suffix);
            const char* sequence = string_capability(name);
            if (sequence == nullptr) {
                continue;
            }
            const auto key = key_for_sequence(sequence);
            const int code = key_defined(sequence);
            if (key && code > 0 && !standard_key(code) && !bound_key(code)) {
                bind(code, *key);
            }
        }
    }
}

std::optional<TermKey> TerminalKeys::Session::bound_key(int code) const {
    for (int i = 0; i < binding_count; ++i) {
        if (bindings[i].code == code) {
            return bindings[i].key;
        }
    }
    return std::nullopt;
}

// The key behind a curses key code; nothing for codes with no PC key (mouse, keypad centre).
std::optional<TermKey> TerminalKeys::Session::translate(int code) {
    if (const auto key = standard_key(code)) {
        return key;
    }
    if (!keys_learned) {
        learn_keys();
    }
    return bound_key(code);
}

cchar_t TerminalKeys::Session::glyph_for(const Cell& cell) {
    const CellLook look = look_for(cell.attr, colours);
    wchar_t text[CCHARW_MAX + 1] = {L' ', L'\0'};
    attr_t attrs = look.attrs;
    if (!look.blank) {
        if (utf8) {
            text[0] = static_cast<wchar_t>(cp437_to_unicode(cell.ch));
        } else if (const cchar_t* piece = line_piece(cell.ch)) {
            attr_t piece_attrs = A_NORMAL;
            short piece_pair = 0;
            getcchar(piece, text, &piece_attrs, &piece_pair, nullptr);
            attrs |= piece_attrs; // A_ALTCHARSET, where the terminal draws lines that way
        } else {
            text[0] = static_cast<wchar_t>(cp437_to_ascii(cell.ch));
        }
    }
    cchar_t out;
    setcchar(&out, text, attrs, made_pair(look.pair), nullptr);
    return out;
}

// A run of cells of one row goes to ncurses in one call that copies them as they are: a mirror of
// a cell grid needs none of the wrapping, cursor movement and control-character handling of
// wadd_wch, which cost twice as much a cell. Neighbours alike (blanks, frame edges) share
// one conversion.
void TerminalKeys::Session::draw_cells(int row, int first, int count, const Cell* cells) {
    std::array<cchar_t, SCREEN_COLUMNS> out;
    for (int i = 0; i < count; ++i) {
        out[i] = i > 0 && cells[i] == cells[i - 1] ? out[i - 1] : glyph_for(cells[i]);
    }
    mvwadd_wchnstr(stdscr, row - 1, first - 1, out.data(), count);
}

void TerminalKeys::Session::show_cursor(bool visible) {
    if (cursor_state != static_cast<int>(visible)) {
        const int was = curs_set(visible ? 1 : 0);
        if (!visible) {
            cursor_hides = was != ERR;
        }
        cursor_state = visible ? 1 : 0;
    }
}

// The notice, word-wrapped to whatever width there is, in the terminal's own colours.
void TerminalKeys::Session::show_notice() {
    char text[256];
    std::snprintf(text, sizeof text, NOTICE_FORMAT, COLS, LINES);
    werase(stdscr);
    std::string_view rest = text;
    for (int row = 0; row < LINES && !rest.empty(); ++row) {
        std::size_t length = rest.size();
        if (length > static_cast<std::size_t>(COLS)) {
            const std::size_t space = rest.rfind(' ', static_cast<std::size_t>(COLS));
            length = space == std::string_view::npos || space == 0 ? static_cast<std::size_t>(COLS)
                                                                   : space;
        }
        mvwaddnstr(stdscr, row, 0, rest.data(), static_cast<int>(length));
        rest.remove_prefix(length);
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
    }
    show_cursor(false);
    shown_valid = false; // the screen comes back whole once the window is large enough
}

// A window the PC screen's size is first filled with the PC's blank, which werase does at a
// fraction of the cost of drawing 2000 cells, so that only the cells that differ from it are
// drawn. A larger window keeps the terminal's own colours beyond the PC screen: there a plain
// erase comes first and every cell is drawn.
void TerminalKeys::Session::start_repaint() {
    if (LINES != SCREEN_ROWS || COLS != SCREEN_COLUMNS) {
        werase(stdscr);
        return;
    }
    const Cell blank{' ', ATTR_NORMAL};
    const cchar_t pc_blank = glyph_for(blank);
    cchar_t plain_blank;
    setcchar(&plain_blank, L" ", A_NORMAL, 0, nullptr);
    wbkgrndset(stdscr, &pc_blank);
    werase(stdscr);
    // Back to the plain background and attributes: ncurses merges both into every cell drawn.
    wbkgrndset(stdscr, &plain_blank);
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    shown.fill(blank);
    shown_valid = true;
}

void TerminalKeys::Session::render(Screen& model) {
    if (LINES < SCREEN_ROWS || COLS < SCREEN_COLUMNS) {
        show_notice();
    } else {
        if (!shown_valid) {
            start_repaint();
        }
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            const Cell* cells = &model.at(1, row);
            Cell* shown_row = &shown[static_cast<std::size_t>(row - 1) * SCREEN_COLUMNS];
            for (int column = 0; column < SCREEN_COLUMNS;) {
                if (shown_valid && shown_row[column] == cells[column]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < SCREEN_COLUMNS &&
                       (!shown_valid || shown_row[column] != cells[column])) {
                    shown_row[column] = cells[column];
                    ++column;
                }
                draw_cells(row, first + 1, column - first, cells + first);
            }
        }
        shown_valid = true;
        const bool visible = model.cursor_shape != CURSOR_HIDDEN;
        show_cursor(visible);
        // A hidden cursor may stay wherever the update leaves it: moving it costs bytes for
        // nothing anyone sees. A terminal that cannot hide it shows it where the PC's would be.
        const bool seen = visible || !cursor_hides;
        leaveok(stdscr, !seen);
        if (seen) {
            wmove(stdscr, model.row - 1, model.column - 1);
        }
    }
    wnoutrefresh(stdscr);
    doupdate();
    // The shape goes after ncurses has written everything, on the same stream, so it cannot
    // land inside one of ncurses' own sequences.
    if (cursor_state == 1 && !shape_set && set_shape != nullptr) {
        tputs(tiparm(set_shape, UNDERLINE_CURSOR), 1, put_terminal_byte);
        std::fflush(stdout);
        shape_set = true;
    }
    for (; model.pending_bells > 0; --model.pending_bells) {
        beep();
    }
}

// ncurses queues one KEY_RESIZE per SIGWINCH and has already resized its windows; a burst of
// them while the user drags the window needs only one repaint.
void TerminalKeys::Session::resized(Screen& model) {
    wtimeout(stdscr, 0);
    for (;;) {
        wint_t ch = 0;
        const int got = wget_wch(stdscr, &ch);
        if (got == ERR) {
            break;
        }
        if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
            continue;
        }
        if (got == KEY_CODE_YES) {
            ungetch(static_cast<int>(ch));
        } else {
            unget_wch(static_cast<wchar_t>(ch));
        }
        break;
    }
    shown_valid = false;
    clearok(curscr, TRUE); // the terminal may have moved or dropped what it showed
    render(model);
}

// A terminal that went away without a SIGHUP (its other end closed) reads as ERR at once,
// forever: without this check the loop would spin.
bool TerminalKeys::Session::input_gone() const {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The one way back to the user's terminal, for every way out: idempotent, and kept to what a
// crash handler may still hope to do.
void TerminalKeys::Session::restore() {
    if (!active) {
        return;
    }
    active = false;
    crashing_session = nullptr;
    if (shape_set) {
        const char* reset = reset_shape != nullptr ? reset_shape : tiparm(set_shape, 0);
        tputs(reset, 1, put_terminal_byte);
        std::fflush(stdout);
    }
    curs_set(1);
    endwin();
}

TerminalKeys::TerminalKeys() = default;

TerminalKeys::~TerminalKeys() {
    finish();
}

bool TerminalKeys::start() {
    if (session_ && session_->active) {
        return true;
    }
    std::setlocale(LC_ALL, "");
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    // Before newterm: ncurses leaves SIGINT and SIGTERM alone once they have handlers.
    s.install_signal_handlers();
    s.screen = newterm(nullptr, stdout, stdin);
    if (s.screen == nullptr) {
        s.remove_signal_handlers();
        const char* term = std::getenv("TERM");
        if (term == nullptr || *term == '\0') {
            std::snprintf(error_text_, sizeof error_text_, "TERM is not set");
        } else {
            std::snprintf(error_text_, sizeof error_text_, "cannot use the terminal type \"%.60s\"",
                          term);
        }
        error_ = error_text_;
        session_.reset();
        return false;
    }
    set_term(s.screen);
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(ESCAPE_DELAY_MS);
    }
    s.escape_delay = get_escdelay();
    raw();  // Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys, not signals or flow control
    nonl(); // Enter arrives as 13
    noecho();
    s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    s.set_up_colours();
    s.set_shape = string_capability("Ss");
    s.reset_shape = string_capability("Se");
    s.active = true;
    crashing_session = &s;
    return true;
}

std::uint8_t TerminalKeys::read_key(Screen& screen) {
    if (!session_ || !session_->active) {
        throw ProgramEnd{1};
    }
    Session& s = *session_;
    const auto check_signal = [] {
        if (pending_signal != 0) {
            throw ProgramEnd{128 + pending_signal};
        }
    };
    check_signal();
    if (s.decoder.has_byte()) {
        return s.decoder.next_byte(); // the scan code after a 0: no wait, so nothing to draw
    }
    s.render(screen);
    if (!s.keypad_on) {
        // Turned on once the first screen is out: ncurses builds its table of key sequences
        // then, a twentieth of the start's work, while the user reads the menu. Keys typed
        // before are decoded all the same, as nothing is read until now.
        keypad(stdscr, TRUE);
        s.keypad_on = true;
    }
    for (;;) {
        wtimeout(stdscr, s.decoder.needs_quiet() ? s.escape_delay : POLL_MS);
        wint_t ch = 0;
        const int got = wget_wch(stdscr, &ch);
        check_signal();
        if (got == ERR) {
            if (s.decoder.needs_quiet()) {
                s.decoder.feed(InputEvent::quiet());
            } else if (s.input_gone()) {
                throw ProgramEnd{128 + SIGHUP};
            }
        } else if (got == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                s.resized(screen);
            } else if (const auto key = s.translate(static_cast<int>(ch))) {
                s.decoder.feed(InputEvent::named(key->key, key->modifiers));
            }
        } else {
            s.decoder.feed(InputEvent::character(static_cast<char32_t>(ch)));
        }
        if (s.decoder.has_byte()) {
            return s.decoder.next_byte();
        }
    }
}

int TerminalKeys::late_signal_exit_code() {
    return pending_signal != 0 ? 128 + pending_signal : 0;
}

void TerminalKeys::finish() {
    if (!session_) {
        return;
    }
    const bool was_active = session_->active;
    session_->restore();
    if (was_active) {
        session_->remove_signal_handlers();
        delscreen(session_->screen);
    }
    session_.reset();
}

#include "term/curses_terminal.hpp"

#include "loop/console_back_end.hpp"
#include "loop/read_loop.hpp"
#include "term/curses_keys.hpp"
#include "term/curses_render.hpp"
#include "term/fault_restore.hpp"
#include "term/terminal_signals.hpp"
#include "text/escape_name.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <langinfo.h>
#include <span>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

constexpr int ESCAPE_DELAY_MS = ReadLoop::DEFAULT_ESCAPE_DELAY_MS;

// xterm's "meta sends Escape" (private mode 1036). xterm and mlterm otherwise send Alt+A as A
// with its eighth bit set, which in UTF-8 is the two bytes of a typed "á", so no decoder can
// tell them apart; asked, they send ESC and the key, as the other terminals do. Saved first and
// restored at the end (XTSAVE, XTRESTORE) rather than reset, so a user whose terminal sends
// Escape already keeps it so. Sent only where the description has xterm's other meta mode
// (smm "CSI ? 1034 h"): xterm, mlterm and every terminal that calls itself xterm, which ignore
// a private mode they lack; tmux, screen, the Linux console, rxvt and st send Escape anyway,
// and are not sent a mode they may not know.
constexpr const char* XTERM_META_MODE = "\x1b[?1034h";
constexpr const char* META_SENDS_ESCAPE_ON = "\x1b[?1036s\x1b[?1036h";
constexpr const char* META_SENDS_ESCAPE_AGAIN = "\x1b[?1036h"; // after a stop: the save stands
constexpr const char* META_SENDS_ESCAPE_BACK = "\x1b[?1036r";

int put_terminal_byte(int c) {
    return std::putc(c, stdout);
}

// A terminfo string sent as it stands, after ncurses has written what it had.
void send_capability(const char* value) {
    if (value != nullptr) {
        tputs(value, 1, put_terminal_byte);
        std::fflush(stdout);
    }
}

// The bytes of capabilities as tputs sends them, their padding worked out, gathered for the
// restore after a fault, which can only write bytes. tputs takes a function without a context.
std::array<char, 128> gathered;
std::size_t gathered_length = 0;
bool gathered_whole = true;

int gather_byte(int c) {
    if (gathered_length + 1 < gathered.size()) {
        gathered[gathered_length++] = static_cast<char>(c);
    } else {
        gathered_whole = false;
    }
    return c;
}

// The restore part made of these capabilities (each one the terminal lacks left out); a part
// that does not fit is left out whole, since half a sequence would be worse than none.
void set_restore_part(RestorePart part, std::initializer_list<const char*> names, bool armed) {
    gathered_length = 0;
    gathered_whole = true;
    for (const char* name : names) {
        if (const char* value = terminal_string(name)) {
            tputs(value, 1, gather_byte);
        }
    }
    gathered[gathered_length] = '\0';
    fault_restore_set(part, gathered_whole ? gathered.data() : nullptr, armed);
}

} // namespace

// The curses back end of the read loop: it renders, and hands over the terminal's bytes.
struct CursesTerminal::Session final : ConsoleBackEnd {
    SCREEN* screen = nullptr;
    bool active = false;

    CursesRenderer renderer;
    ReadLoop loop{*this};

    // The keypad's application mode (terminfo smkx and rmkx), in which the keys send what the
    // description says they send.
    const char* keypad_on = nullptr;
    const char* keypad_off = nullptr;
    bool keypad_sent = false;
    // Whether to ask for, and whether it was asked for, Alt as Escape and the key.
    bool meta_wanted = false;
    bool meta_sent = false;
    // A terminal without an alternate screen (linux, vt100, vt220) would give the shell the last
    // screen drawn, under its prompt: it is cleared on the way out, in the terminal's own
    // colours, as the PC cleared its screen at the end. nullptr where leaving the alternate
    // screen gives the shell's screen back.
    const char* clear_at_end = nullptr;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() = default;

    InputHandle input_handle() const override { return STDIN_FILENO; }
    std::ptrdiff_t read_input(std::span<std::uint8_t> into) override;
    void drop_typed_ahead() override { tcflush(STDIN_FILENO, TCIFLUSH); }
    void render(Screen& model) override { renderer.render(model); }
    bool shows_screen() const override { return CursesRenderer::fits(); }
    void resized(Screen& model) override;
    void resumed(Screen& model) override;
    void ready_keys() override;
    void learn_keys(KeyTable& table) override;
    void restore();
};

// Done once the first screen is out. ncurses' own key translation stays off (no keypad()): the
// read loop's decoder reads every byte, with the terminal's own sequences learned first
// (learn_keys), so one place decides what a key is.
void CursesTerminal::Session::ready_keys() {
    send_capability(keypad_on);
    keypad_sent = keypad_on != nullptr;
    fault_restore_arm(RestorePart::Keypad, keypad_sent);
    if (meta_wanted) {
        send_capability(META_SENDS_ESCAPE_ON);
        meta_sent = true;
        fault_restore_arm(RestorePart::MetaKey, true);
    }
}

// Asked for when the first Escape arrives, so a run of digits and Enter never costs the hundred
// and sixty terminfo look-ups.
void CursesTerminal::Session::learn_keys(KeyTable& table) {
    learn_terminal_keys(table);
}

// What the terminal has sent; a terminal that has gone away reads as an end of file or an error
// at once, forever.
std::ptrdiff_t CursesTerminal::Session::read_input(std::span<std::uint8_t> into) {
    const ssize_t got = read(STDIN_FILENO, into.data(), into.size());
    if (got > 0) {
        return got;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN) ? 0 : -1;
}

// The window's new size, from the terminal itself; a burst of resizes while the user drags the
// window has been read as one (wake_take_resized), so the screen is painted once for it.
void CursesTerminal::Session::resized(Screen& model) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    renderer.invalidate();
    renderer.render(model);
}

// Continued after a stop that ncurses did not see (SIGSTOP, not the SIGTSTP it handles): the
// shell, or anyone, may have set the terminal's modes meanwhile (cooked, with echo), and drawn on
// the screen. The program's modes, the keypad's mode and the whole screen go back.
void CursesTerminal::Session::resumed(Screen& model) {
    reset_prog_mode();
    if (keypad_sent) {
        send_capability(keypad_on);
    }
    if (meta_sent) {
        send_capability(META_SENDS_ESCAPE_AGAIN);
    }
    renderer.forget_terminal();
    renderer.render(model);
}

// The way back to the user's terminal for every way out but a fault (fault_restore): idempotent.
// A fault in the middle of it still has the fault's restore, ended only once the terminal is
// back.
void CursesTerminal::Session::restore() {
    if (!active) {
        return;
    }
    active = false;
    renderer.reset_cursor_shape();
    if (keypad_sent) {
        send_capability(keypad_off);
        keypad_sent = false;
    }
    if (meta_sent) {
        send_capability(META_SENDS_ESCAPE_BACK);
        meta_sent = false;
    }
    curs_set(1);
    endwin();
    send_capability(clear_at_end);
    fault_restore_end();
}

std::optional<CursesTerminal::Session> CursesTerminal::session_storage_;

CursesTerminal::CursesTerminal() = default;

CursesTerminal::~CursesTerminal() {
    finish();
}

bool CursesTerminal::start() {
    if (session_ != nullptr && session_->active) {
        return true;
    }
    if (session_storage_.has_value()) {
        error_ = "the terminal is already taken";
        return false;
    }
    // The character set is all the program takes from the user's locale: ncurses' wide output,
    // the names' conversions and the UTF-8 test read LC_CTYPE alone. The other categories stay
    // "C", unloaded; one the program comes to read (LC_COLLATE for strcoll) is set here with it.
    std::setlocale(LC_CTYPE, "");
    session_ = &session_storage_.emplace();
    Session& s = *session_;
    s.loop.open_key_log(); // while a failure can still be told on standard error
    // Before newterm, which sets modes of its own: from here on a fault puts back the terminal's
    // modes as the user had them, and once the description is read, leaves the program's screen.
    // Before newterm too since ncurses leaves SIGINT and SIGTERM alone once they have handlers,
    // and SIGWINCH once it has one.
    fault_restore_begin(STDOUT_FILENO);
    terminal_signals_install(&fault_restore_run);
    s.screen = newterm(nullptr, stdout, stdin);
    const char* term = std::getenv("TERM");
    // TERM comes from outside and goes into a message on standard error: any byte of it that
    // could reach the terminal as a control is shown escaped.
    char shown_term[72];
    escape_name(term != nullptr ? term : "", locale_is_utf8(), shown_term, sizeof shown_term);
    if (s.screen == nullptr) {
        if (term == nullptr || *term == '\0') {
            std::snprintf(error_text_, sizeof error_text_, "TERM is not set");
        } else {
            std::snprintf(error_text_, sizeof error_text_, "cannot use the terminal type \"%s\"",
                          shown_term);
        }
    } else if (terminal_string("cup") == nullptr) {
        // A terminal that cannot place the cursor (dumb, a printer) cannot show a screen. Nothing
        // has been drawn yet: ending the set-up gives the terminal back as it was.
        std::snprintf(error_text_, sizeof error_text_,
                      "cannot use the terminal type \"%s\": it cannot place the cursor",
                      shown_term);
        endwin();
        delscreen(s.screen);
        s.screen = nullptr;
    }
    if (s.screen == nullptr) {
        terminal_signals_remove();
        fault_restore_end();
        error_ = error_text_;
        session_storage_.reset();
        session_ = nullptr;
        return false;
    }
    set_term(s.screen);
    // The keypad's part is armed once smkx is sent (ready_keys), the cursor shape's by the
    // renderer once it changed the shape.
    set_restore_part(RestorePart::Attributes, {"sgr0", "op"}, true);
    set_restore_part(RestorePart::Keypad, {"rmkx"}, false);
    const char* meta_mode = terminal_string("smm");
    s.meta_wanted = meta_mode != nullptr && std::strcmp(meta_mode, XTERM_META_MODE) == 0;
    fault_restore_set(RestorePart::MetaKey, META_SENDS_ESCAPE_BACK, false);
    set_restore_part(RestorePart::Cursor, {"cnorm"}, true);
    const bool alternate_screen = terminal_string("rmcup") != nullptr;
    set_restore_part(RestorePart::Screen, {alternate_screen ? "rmcup" : "clear"}, true);
    s.clear_at_end = alternate_screen ? nullptr : terminal_string("clear");
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(ESCAPE_DELAY_MS);
    }
    s.loop.set_escape_delay(
        get_escdelay()); // the read loop waits it: without keypad() ncurses does not
    raw();               // Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys, not signals or flow control
    nonl();              // Enter arrives as 13
    noecho();
    typeahead(-1); // the read loop reads the input itself: ncurses must not look at it
    s.renderer.start(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    // The terminal's bytes, once read raw, are decoded in the locale's character set.
    s.loop.read_bytes_as(locale_is_utf8() ? ByteCharset::Utf8 : ByteCharset::Locale);
    s.keypad_on = terminal_string("smkx");
    s.keypad_off = terminal_string("rmkx");
    s.active = true;
    return true;
}

std::uint8_t CursesTerminal::read_key(Screen& screen) {
    if (session_ == nullptr || !session_->active) {
        end_program(1);
    }
    return session_->loop.read_key(screen);
}

void CursesTerminal::discard_pending() {
    if (session_ != nullptr && session_->active) {
        session_->loop.discard_pending();
    }
}

int CursesTerminal::late_signal_exit_code() {
    const int sig = terminal_signal_pending();
    return sig != 0 ? 128 + sig : 0;
}

void CursesTerminal::finish() {
    if (session_ == nullptr) {
        return;
    }
    const bool was_active = session_->active;
    session_->restore();
    if (was_active) {
        terminal_signals_remove();
        delscreen(session_->screen);
    }
    session_storage_.reset();
    session_ = nullptr;
}

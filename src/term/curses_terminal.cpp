#include "term/curses_terminal.hpp"

#include "input/key_decoder.hpp"
#include "pc/pc_key_codes.hpp"
#include "term/curses_keys.hpp"
#include "term/curses_render.hpp"
#include "term/fault_restore.hpp"
#include "term/input_wait.hpp"
#include "term/key_log.hpp"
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
#include <poll.h>
#include <span>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

// Sleeps without a time limit.
constexpr int NO_TIMEOUT = -1;
// Escape must come through quickly; ncurses' own default is a full second.
constexpr int ESCAPE_DELAY_MS = 25;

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

struct CursesTerminal::Session {
    SCREEN* screen = nullptr;
    bool active = false;
    int escape_delay = ESCAPE_DELAY_MS;

    CursesRenderer renderer;
    KeyDecoder decoder;
    bool keys_ready = false;
    bool keys_learned = false;
    KeyLog key_log;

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

    void ready_keys();
    void learn_keys();
    void log_read(std::span<const std::uint8_t> received);
    void forget_partial_key();
    bool read_input();
    void wait_for_input(Screen& model);
    void resized(Screen& model);
    void resumed(Screen& model);
    void restore();
};

// Done once the first screen is out: keys typed before wait unread and are decoded all the same.
// ncurses' own key translation stays off (no keypad()): the decoder reads every byte, with the
// terminal's own sequences learned first (learn_keys), so one place decides what a key is.
void CursesTerminal::Session::ready_keys() {
    keys_ready = true;
    send_capability(keypad_on);
    keypad_sent = keypad_on != nullptr;
    fault_restore_arm(RestorePart::Keypad, keypad_sent);
    if (meta_wanted) {
        send_capability(META_SENDS_ESCAPE_ON);
        meta_sent = true;
        fault_restore_arm(RestorePart::MetaKey, true);
    }
}

// Every key sequence starts with an Escape, so the terminal's own are learned when the first one
// arrives: a run of digits and Enter, the common one, never looks them up (a hundred and sixty
// terminfo look-ups, bench/run's CPU time figure).
void CursesTerminal::Session::learn_keys() {
    keys_learned = true;
    learn_terminal_keys(decoder.table());
}

// The key log's line for one read: what came in and what the decoder made of it, all of which is
// still waiting, since the terminal is read only when nothing is. No bytes: the quiet.
void CursesTerminal::Session::log_read(std::span<const std::uint8_t> received) {
    if (key_log.active()) {
        std::array<std::uint8_t, KeyDecoder::MOST_WAITING> given{};
        key_log.record(received, {given.data(), decoder.waiting(given)});
    }
}

// Drops the start of a key or character that is held, and whatever PC bytes wait unread: a key
// half read before now must not finish as a key later.
void CursesTerminal::Session::forget_partial_key() {
    if (decoder.needs_quiet()) {
        decoder.feed(InputEvent::quiet());
    }
    while (decoder.has_byte()) {
        decoder.next_byte();
    }
}

// Reads what the terminal has sent, a burst of bytes the decoder takes whole, and logs it;
// false once the terminal has gone away (its other end closed, with or without a SIGHUP),
// which reads as an end of file or an error at once, forever. While the window is too small to
// show the screen, what is typed is dropped: no key acts on a screen the user cannot see.
bool CursesTerminal::Session::read_input() {
    std::array<std::uint8_t, KeyDecoder::BURST> bytes{};
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got <= 0) {
        return got < 0 && (errno == EINTR || errno == EAGAIN);
    }
    if (!renderer.fits()) {
        return true;
    }
    const std::span<const std::uint8_t> received(bytes.data(), static_cast<std::size_t>(got));
    if (!keys_learned && std::memchr(received.data(), PCKEY_ESCAPE, received.size()) != nullptr) {
        learn_keys();
    }
    for (const std::uint8_t byte : received) {
        decoder.feed_byte(byte);
    }
    log_read(received);
    return true;
}

// One sleep of the read loop, and what woke it: a signal's news is acted on first (an end
// request ends the program, a continue or a resize repaints), then input is read, or the
// escape delay's quiet given to the decoder.
void CursesTerminal::Session::wait_for_input(Screen& model) {
    if (const int sig = terminal_signal_pending(); sig != 0) {
        end_program(128 + sig);
    }
    if (terminal_signal_resumed()) {
        resumed(model);
    }
    if (window_resized()) {
        resized(model);
    }
    if (!renderer.fits()) {
        forget_partial_key();
    }
    // A signal after the looks above wakes the sleep at once: its handler writes to a pipe the
    // sleep watches.
    const Wake wake = input_wait(STDIN_FILENO, decoder.needs_quiet() ? escape_delay : NO_TIMEOUT);
    if (wake == Wake::Quiet && decoder.needs_quiet()) {
        decoder.feed(InputEvent::quiet());
        log_read({});
    } else if (wake == Wake::Input && !read_input()) {
        end_program(128 + SIGHUP);
    }
}

// The window's new size, from the terminal itself; a burst of resizes while the user drags the
// window has been read as one (window_resized), so the screen is painted once for it.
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
    s.key_log.open_from_environment(); // while a failure can still be told on standard error
    // Before newterm, which sets modes of its own: from here on a fault puts back the terminal's
    // modes as the user had them, and once the description is read, leaves the program's screen.
    // Before newterm too since ncurses leaves SIGINT and SIGTERM alone once they have handlers,
    // and SIGWINCH once it has one.
    fault_restore_begin(STDOUT_FILENO);
    terminal_signals_install(&fault_restore_run);
    resize_signal_install();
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
        resize_signal_remove();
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
    s.escape_delay = get_escdelay(); // the read loop waits it: without keypad() ncurses does not
    raw();  // Ctrl-C, Ctrl-Z, Ctrl-S and Ctrl-Q are keys, not signals or flow control
    nonl(); // Enter arrives as 13
    noecho();
    typeahead(-1); // the read loop reads the input itself: ncurses must not look at it
    s.renderer.start(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    // The terminal's bytes, once read raw, are decoded in the locale's character set.
    s.decoder.read_bytes_as(locale_is_utf8() ? ByteCharset::Utf8 : ByteCharset::Locale);
    s.keypad_on = terminal_string("smkx");
    s.keypad_off = terminal_string("rmkx");
    s.active = true;
    return true;
}

std::uint8_t CursesTerminal::read_key(Screen& screen) {
    if (session_ == nullptr || !session_->active) {
        end_program(1);
    }
    Session& s = *session_;
    if (const int sig = terminal_signal_pending(); sig != 0) {
        end_program(128 + sig);
    }
    // The rest of a burst already read (the scan code after a 0, a paste): no wait, so nothing
    // to draw yet.
    if (s.decoder.has_byte()) {
        return s.decoder.next_byte();
    }
    s.renderer.render(screen);
    if (!s.keys_ready) {
        s.ready_keys();
    }
    while (!s.decoder.has_byte()) {
        s.wait_for_input(screen);
    }
    return s.decoder.next_byte();
}

void CursesTerminal::discard_pending() {
    if (session_ == nullptr || !session_->active) {
        return;
    }
    Session& s = *session_;
    tcflush(STDIN_FILENO, TCIFLUSH);
    s.forget_partial_key();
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
        resize_signal_remove();
        terminal_signals_remove();
        delscreen(session_->screen);
    }
    session_storage_.reset();
    session_ = nullptr;
}

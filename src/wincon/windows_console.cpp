#include "wincon/windows_console.hpp"

#include "loop/console_back_end.hpp"
#include "loop/read_loop.hpp"
#include "loop/wake.hpp"
#include "wincon/console_keys.hpp"
#include "wincon/console_render_windows.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <windows.h>

// The control key bits console_keys.hpp names are the console's own.
static_assert(CONSOLE_RIGHT_ALT == RIGHT_ALT_PRESSED && CONSOLE_LEFT_ALT == LEFT_ALT_PRESSED &&
              CONSOLE_RIGHT_CTRL == RIGHT_CTRL_PRESSED && CONSOLE_LEFT_CTRL == LEFT_CTRL_PRESSED &&
              CONSOLE_SHIFT == SHIFT_PRESSED && CONSOLE_NUMLOCK == NUMLOCK_ON &&
              CONSOLE_SCROLLLOCK == SCROLLLOCK_ON && CONSOLE_CAPSLOCK == CAPSLOCK_ON &&
              CONSOLE_ENHANCED == ENHANCED_KEY);

namespace {

// The ends a console asks for, by the number of the POSIX signal that means the same, so that
// the exit status reads the same on every system.
constexpr int END_WINDOW_CLOSED = 1; // SIGHUP: the terminal went away
constexpr int END_SESSION = 15;      // SIGTERM: logoff, shutdown

// How long the control handler lets the program end by itself (a save finish, the console be
// given back) before it does the giving back itself. Windows ends the process about 5 s after a
// close event.
constexpr DWORD END_GRACE_MS = 4000;
constexpr DWORD END_LOOK_MS = 20;

// Events read at a time: each gives at most two bytes a press.
constexpr DWORD RECORDS_AT_ONCE = 16;

// The cursor's size where the user's buffer gives none to keep.
constexpr DWORD DEFAULT_CURSOR_SIZE = 25;

// The session: a process has one console, so it lives in static storage.
struct Session final : ConsoleBackEnd {
    HANDLE input = nullptr;
    HANDLE user_buffer = nullptr;
    HANDLE buffer = nullptr;
    DWORD user_input_mode = 0;
    std::array<wchar_t, 1024> user_title{}; // empty if the console had none

    std::atomic<bool> active{false};

    ConsoleRenderer renderer;
    ReadLoop loop{*this};

    InputHandle input_handle() const override { return reinterpret_cast<InputHandle>(input); }
    std::ptrdiff_t read_input(std::span<std::uint8_t> into) override;
    bool gives_pc_bytes() const override { return true; }
    void drop_typed_ahead() override { FlushConsoleInputBuffer(input); }
    void render(Screen& model) override { renderer.render(model); }
    bool shows_screen() const override { return renderer.fits(); }
    void resized(Screen& model) override;
    void resumed(Screen& model) override {
        renderer.invalidate();
        renderer.render(model);
    }
    void restore(bool close_buffer);
};

Session session;
std::atomic<void (*)()> forced_end_cleanup{nullptr};

// Who ends the process at a request to end: the main thread, which gives the console back in
// finish() and exits, or the control handler, which does so itself after the grace time. The
// first to claim it ends the process; the other only waits for the end, so that two exits never
// race nor the exit code depend on which came first.
enum EndOwner : int { NOBODY, MAIN_THREAD, CONTROL_HANDLER };
std::atomic<int> end_owner{NOBODY};

bool claim_end(EndOwner owner) {
    int expected = NOBODY;
    return end_owner.compare_exchange_strong(expected, owner);
}

// The other thread has the end in hand: nothing to do but let it end the process.
[[noreturn]] void wait_for_the_end() {
    for (;;) {
        Sleep(INFINITE);
    }
}

ConsoleKeyEvent key_event_of(const KEY_EVENT_RECORD& key) {
    return {key.bKeyDown != 0,
            key.wRepeatCount,
            key.wVirtualKeyCode,
            key.wVirtualScanCode,
            static_cast<char16_t>(key.uChar.UnicodeChar),
            key.dwControlKeyState};
}

// What the console has, as the PC's bytes (pc_bytes_for_console: whole records while they fit).
// A resize of the buffer is noted for the loop. Other records (focus, menu) give nothing.
std::ptrdiff_t Session::read_input(std::span<std::uint8_t> into) {
    std::array<INPUT_RECORD, RECORDS_AT_ONCE> records{};
    DWORD got = 0;
    if (PeekConsoleInputW(input, records.data(), RECORDS_AT_ONCE, &got) == 0) {
        return -1;
    }
    std::array<ConsoleKeyEvent, RECORDS_AT_ONCE> events{};
    for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType == KEY_EVENT) {
            events[i] = key_event_of(records[i].Event.KeyEvent);
        } else {
            events[i].key_down = false; // gives nothing
        }
    }
    const ConsoleKeysRead read = pc_bytes_for_console(std::span(events.data(), got), into);
    for (std::size_t i = 0; i < read.events; ++i) {
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
            wake_note_resized();
        }
    }
    DWORD taken = 0;
    if (read.events > 0 &&
        ReadConsoleInputW(input, records.data(), static_cast<DWORD>(read.events), &taken) == 0) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(read.bytes);
}

// A console may size the buffer to the window (Windows Terminal does): it is asked back to the
// PC's size, which it grants where the window allows, and painted anew either way.
void Session::resized(Screen& model) {
    SetConsoleScreenBufferSize(buffer, {SCREEN_COLUMNS, SCREEN_ROWS});
    renderer.read_window();
    renderer.invalidate();
    renderer.render(model);
}

// Every way back to the user's console, once, from whichever thread gets here first. Only the
// main thread, which draws on the buffer, may close it: from the control handler it stays open
// (the process is ending), so that a drawing the main thread is still at never meets a closed
// handle, nor one the system gave since to something else.
void Session::restore(bool close_buffer) {
    if (!active.exchange(false)) {
        return;
    }
    // The program's cursor shown, where the user's is, before its buffer goes: a console drawn
    // on a terminal (wine's) keeps the terminal's cursor as the last buffer left it.
    CONSOLE_CURSOR_INFO shown{DEFAULT_CURSOR_SIZE, TRUE};
    SetConsoleCursorInfo(buffer, &shown);
    CONSOLE_SCREEN_BUFFER_INFO user{};
    if (GetConsoleScreenBufferInfo(user_buffer, &user) != 0) {
        SetConsoleCursorPosition(buffer, user.dwCursorPosition);
    }
    SetConsoleActiveScreenBuffer(user_buffer);
    // Quick edit comes back only with the extended flags that carry it.
    DWORD mode = user_input_mode;
    if ((mode & ENABLE_QUICK_EDIT_MODE) != 0) {
        mode |= ENABLE_EXTENDED_FLAGS;
    }
    SetConsoleMode(input, mode);
    SetConsoleTitleW(user_title.data());
    if (close_buffer) {
        CloseHandle(buffer);
        buffer = nullptr;
    }
}

// Ctrl+C's key, as the console gives it when it is no signal; put into the input for a console
// that signals it all the same (wine's).
void put_ctrl_c_key() {
    std::array<INPUT_RECORD, 2> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i].EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
        key.bKeyDown = i == 0 ? TRUE : FALSE;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = 'C';
        key.wVirtualScanCode = 0x2E;
        key.uChar.UnicodeChar = 3;
        key.dwControlKeyState = LEFT_CTRL_PRESSED;
    }
    DWORD wrote = 0;
    WriteConsoleInputW(session.input, keys.data(), static_cast<DWORD>(keys.size()), &wrote);
}

// Runs on a thread of its own. Ctrl+C and Ctrl+Break stop nothing: with processed input off,
// Ctrl+C is a key of the input, and a console that signals it anyway has it put there; Ctrl+Break
// is always signalled, and its key (VK_CANCEL) gives Ctrl+C's byte where the console puts one in
// the input. Closing the window, a logoff or a shutdown is a request to end: the program ends by
// itself at its next key wait, a save let finish; if it has not done so after a grace time, the
// console is given back and a pending temporary file removed here, before Windows ends the
// process. Where the main thread gave the console back itself, it ends the process, and this
// thread only waits. Everything here is atomics and system calls: nothing is allocated.
BOOL WINAPI on_console_control(DWORD control) {
    int end = 0;
    switch (control) {
    case CTRL_C_EVENT:
        put_ctrl_c_key();
        return TRUE;
    case CTRL_BREAK_EVENT:
        return TRUE;
    case CTRL_CLOSE_EVENT:
        end = END_WINDOW_CLOSED;
        break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        end = END_SESSION;
        break;
    default:
        return FALSE;
    }
    wake_note_end(end);
    for (DWORD waited = 0; waited < END_GRACE_MS && session.active && end_owner.load() == NOBODY;
         waited += END_LOOK_MS) {
        Sleep(END_LOOK_MS);
    }
    if (!claim_end(CONTROL_HANDLER)) {
        wait_for_the_end();
    }
    session.restore(false);
    if (void (*cleanup)() = forced_end_cleanup.load()) {
        cleanup();
    }
    ExitProcess(static_cast<UINT>(128 + wake_end_request()));
}

} // namespace

bool WindowsConsole::on_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void WindowsConsole::on_forced_end(void (*cleanup)()) {
    forced_end_cleanup = cleanup;
}

WindowsConsole::~WindowsConsole() {
    finish();
}

bool WindowsConsole::start() {
    if (started_) {
        return true;
    }
    Session& s = session;
    s.input = GetStdHandle(STD_INPUT_HANDLE);
    s.user_buffer = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(s.input, &s.user_input_mode) == 0) {
        error_ = "standard input is not a console";
        return false;
    }
    s.loop.open_key_log(); // while a failure can still be told on standard error
    if (!wake_open()) {
        error_ = "cannot make the read loop's wake-up event";
        return false;
    }
    s.buffer =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (s.buffer == INVALID_HANDLE_VALUE || s.buffer == nullptr) {
        s.buffer = nullptr;
        error_ = "cannot make a console screen buffer";
        return false;
    }
    // The buffer the PC's size: a window larger than that is made smaller first, since a buffer
    // can never be smaller than its window; then as much of it shown as the screen allows.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(s.buffer, &info);
    SMALL_RECT small{0, 0,
                     static_cast<SHORT>(std::min<int>(info.srWindow.Right - info.srWindow.Left,
                                                      SCREEN_COLUMNS - 1)),
                     static_cast<SHORT>(
                         std::min<int>(info.srWindow.Bottom - info.srWindow.Top, SCREEN_ROWS - 1))};
    SetConsoleWindowInfo(s.buffer, TRUE, &small);
    SetConsoleScreenBufferSize(s.buffer, {SCREEN_COLUMNS, SCREEN_ROWS});
    const COORD largest = GetLargestConsoleWindowSize(s.buffer);
    SMALL_RECT whole{0, 0, static_cast<SHORT>(std::min<int>(largest.X, SCREEN_COLUMNS) - 1),
                     static_cast<SHORT>(std::min<int>(largest.Y, SCREEN_ROWS) - 1)};
    if (largest.X > 0 && largest.Y > 0) {
        SetConsoleWindowInfo(s.buffer, TRUE, &whole);
    }
    if (GetConsoleTitleW(s.user_title.data(), static_cast<DWORD>(s.user_title.size())) == 0) {
        s.user_title[0] = L'\0';
    }
    s.active = true;
    SetConsoleCtrlHandler(on_console_control, TRUE);
    if (SetConsoleActiveScreenBuffer(s.buffer) == 0) {
        SetConsoleCtrlHandler(on_console_control, FALSE);
        s.restore(true);
        error_ = "cannot show the program's console screen buffer";
        return false;
    }
    // Keys as events, Ctrl+C among them, no line editing nor echo, no mouse selection that would
    // hold the program's output; window size events.
    SetConsoleMode(s.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SetConsoleTitleW(L"zibedit");
    s.renderer.start(s.buffer);
    started_ = true;
    return true;
}

std::uint8_t WindowsConsole::read_key(Screen& screen) {
    if (!started_ || !session.active) {
        // Given back by the control handler at a request to end: the request's exit code, as
        // the handler's own end gives it.
        const int end = wake_end_request();
        end_program(end != 0 ? 128 + end : 1);
    }
    return session.loop.read_key(screen);
}

void WindowsConsole::discard_pending() {
    if (started_ && session.active) {
        session.loop.discard_pending();
    }
}

int WindowsConsole::late_end_exit_code() {
    const int end = wake_end_request();
    return end != 0 ? 128 + end : 0;
}

void WindowsConsole::finish() {
    if (!started_) {
        return;
    }
    started_ = false;
    if (!claim_end(MAIN_THREAD)) {
        wait_for_the_end(); // the control handler gives the console back and ends the process
    }
    session.restore(true);
    SetConsoleCtrlHandler(on_console_control, FALSE);
}

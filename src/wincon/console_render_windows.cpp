#include "wincon/console_render_windows.hpp"

#include <algorithm>
#include <cstddef>

namespace {

// The console's own grey on black, beyond the PC screen and around the notice.
constexpr WORD PLAIN_ATTR = 0x07;

} // namespace

void ConsoleRenderer::start(HANDLE buffer) {
    buffer_ = buffer;
    shown_valid_ = false;
    cursor_known_ = false;
    read_window();
}

void ConsoleRenderer::read_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer_, &info) == 0) {
        return; // the last size stands
    }
    window_ = info.srWindow;
    buffer_size_ = info.dwSize;
    const int columns = window_.Right - window_.Left + 1;
    const int rows = window_.Bottom - window_.Top + 1;
    if (columns != columns_ || rows != rows_) {
        columns_ = columns;
        rows_ = rows;
        shown_valid_ = false;
    }
}

// Every cell of the buffer blank in the console's own colours: the notice's background, and what
// shows beyond the PC screen in a buffer that a console made larger.
void ConsoleRenderer::clear_buffer() {
    const DWORD cells = static_cast<DWORD>(buffer_size_.X) * static_cast<DWORD>(buffer_size_.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(buffer_, L' ', cells, {0, 0}, &done);
    FillConsoleOutputAttribute(buffer_, PLAIN_ATTR, cells, {0, 0}, &done);
}

// The notice fills the window where it is; the text wraps at its width, or at the PC screen's if
// the window is wider and too short.
void ConsoleRenderer::show_notice() {
    clear_buffer();
    const int columns = std::min(columns_, SCREEN_COLUMNS);
    const int rows = std::min(rows_, SCREEN_ROWS);
    std::array<ConsoleCell, SCREEN_COLUMNS * SCREEN_ROWS> notice{};
    draw_size_notice(columns, rows,
                     std::span(notice.data(), static_cast<std::size_t>(columns * rows)));
    std::array<CHAR_INFO, SCREEN_COLUMNS * SCREEN_ROWS> out{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(columns * rows); ++i) {
        out[i].Char.UnicodeChar = static_cast<WCHAR>(notice[i].ch);
        out[i].Attributes = notice[i].attr;
    }
    SMALL_RECT area{window_.Left, window_.Top, static_cast<SHORT>(window_.Left + columns - 1),
                    static_cast<SHORT>(window_.Top + rows - 1)};
    WriteConsoleOutputW(buffer_, out.data(),
                        {static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, {0, 0}, &area);
    CONSOLE_CURSOR_INFO hidden{cursor_.dwSize != 0 ? cursor_.dwSize : 25, FALSE};
    SetConsoleCursorInfo(buffer_, &hidden);
    cursor_known_ = false;
    shown_valid_ = false; // the screen comes back whole once the window is large enough
    notice_shown_ = true;
}

// The window shows the PC screen from its first row, unless it is one row short and the cursor
// the user sees is on the last: then the view follows the cursor, as on a terminal.
void ConsoleRenderer::place_window(const Screen& model) {
    const bool follow =
        rows_ < SCREEN_ROWS && model.cursor_shape != CURSOR_HIDDEN && model.row > rows_;
    const int top = follow ? model.row - rows_ + 1 : 1;
    if (window_.Left == 0 && window_.Top == top - 1) {
        top_row_ = top;
        return;
    }
    SMALL_RECT wanted{0, static_cast<SHORT>(top - 1), static_cast<SHORT>(columns_ - 1),
                      static_cast<SHORT>(top - 1 + rows_ - 1)};
    if (SetConsoleWindowInfo(buffer_, TRUE, &wanted) != 0) {
        window_ = wanted;
        top_row_ = top;
    }
}

// Rows first to first + count - 1 (0-based) of what is shown, in one call.
void ConsoleRenderer::write_rows(int first, int count) {
    std::array<CHAR_INFO, SCREEN_COLUMNS * SCREEN_ROWS> out{};
    const auto start = static_cast<std::size_t>(first * SCREEN_COLUMNS);
    const auto cells = static_cast<std::size_t>(count * SCREEN_COLUMNS);
    for (std::size_t i = 0; i < cells; ++i) {
        out[i].Char.UnicodeChar = static_cast<WCHAR>(shown_[start + i].ch);
        out[i].Attributes = shown_[start + i].attr;
    }
    SMALL_RECT area{0, static_cast<SHORT>(first), SCREEN_COLUMNS - 1,
                    static_cast<SHORT>(first + count - 1)};
    WriteConsoleOutputW(buffer_, out.data(), {SCREEN_COLUMNS, static_cast<SHORT>(count)}, {0, 0},
                        &area);
}

void ConsoleRenderer::show_cursor(const Screen& model) {
    const DWORD size = console_cursor_size(model.cursor_shape);
    const CONSOLE_CURSOR_INFO wanted{size != 0             ? size
                                     : cursor_.dwSize != 0 ? cursor_.dwSize
                                                           : 25,
                                     size != 0 ? TRUE : FALSE};
    if (!cursor_known_ || wanted.dwSize != cursor_.dwSize || wanted.bVisible != cursor_.bVisible) {
        if (SetConsoleCursorInfo(buffer_, &wanted) != 0) {
            cursor_ = wanted;
            cursor_known_ = true;
        }
    }
    // A hidden cursor may stay where it is.
    const COORD at{static_cast<SHORT>(model.column - 1), static_cast<SHORT>(model.row - 1)};
    if (wanted.bVisible && (at.X != cursor_at_.X || at.Y != cursor_at_.Y)) {
        if (SetConsoleCursorPosition(buffer_, at) != 0) {
            cursor_at_ = at;
        }
    }
}

void ConsoleRenderer::render(Screen& model) {
    read_window();
    if (!fits()) {
        show_notice();
        model.pending_bells = 0;
        return;
    }
    if (!shown_valid_ &&
        (notice_shown_ || buffer_size_.X > SCREEN_COLUMNS || buffer_size_.Y > SCREEN_ROWS)) {
        clear_buffer();
        notice_shown_ = false;
    }
    place_window(model);
    // Runs of changed rows, each in one call.
    int run_start = -1;
    for (int row = 0; row <= SCREEN_ROWS; ++row) {
        bool changed = false;
        if (row < SCREEN_ROWS) {
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                const ConsoleCell cell = console_cell_for(model.at(column + 1, row + 1));
                ConsoleCell& shown =
                    shown_[static_cast<std::size_t>(row * SCREEN_COLUMNS + column)];
                if (!shown_valid_ || shown != cell) {
                    shown = cell;
                    changed = true;
                }
            }
        }
        if (changed && run_start < 0) {
            run_start = row;
        } else if (!changed && run_start >= 0) {
            write_rows(run_start, row - run_start);
            run_start = -1;
        }
    }
    shown_valid_ = true;
    // A bell in processed output sounds and moves nothing; the cursor is placed after it.
    for (; model.pending_bells > 0; --model.pending_bells) {
        DWORD wrote = 0;
        WriteConsoleW(buffer_, L"\a", 1, &wrote, nullptr);
        cursor_at_ = {-1, -1};
    }
    show_cursor(model);
}

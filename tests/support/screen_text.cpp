/*
 * Turns the cells of a Screen into strings that tests can compare. Columns and rows count from 1.
 * row_text, row_has and find_row work on the raw bytes from text_at, while screen_picture maps
 * each cell through picture_char, so the two forms differ for frame bytes and unprintable ones.
 */
#include "support/screen_text.hpp"

namespace {

std::string picture_char(std::uint8_t ch) {
    switch (ch) {
    case 0xC9:
        return "╔";
    case 0xBB:
        return "╗";
    case 0xC8:
        return "╚";
    case 0xBC:
        return "╝";
    case 0xCD:
        return "═";
    case 0xBA:
        return "║";
    default:
        // Any other byte becomes '?', so each cell still shows as one character and the columns
        // stay aligned.
        return std::string(1, ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '?');
    }
}

char attr_letter(std::uint8_t attr) {
    switch (attr) {
    case ATTR_NORMAL:
        return 'N';
    case ATTR_HIGHLIGHT:
        return 'H';
    case ATTR_TITLE:
        return 'T';
    case ATTR_ALERT:
        return 'A';
    case ATTR_STARTUP:
        return '.';
    default:
        return '?';
    }
}

// Strips spaces only; a zero byte at the end of a row stops the trimming.
void trim_right(std::string& s) {
    while (!s.empty() && s.back() == ' ') {
        s.pop_back();
    }
}

} // namespace

std::string text_at(const Screen& screen, int col, int row, int len) {
    std::string out;
    // Stops at the last column instead of wrapping: a len reaching 2 cells past it gives a string
    // 2 bytes short. The start position is not checked, so it must be on the screen.
    for (int c = col; c < col + len && c <= SCREEN_COLUMNS; ++c) {
        out += static_cast<char>(screen.at(c, row).ch);
    }
    return out;
}

std::string row_text(const Screen& screen, int row) {
    std::string out = text_at(screen, 1, row, SCREEN_COLUMNS);
    trim_right(out);
    return out;
}

std::vector<std::string> screen_picture(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        std::string line;
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            line += picture_char(screen.at(c, r).ch);
        }
        trim_right(line);
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> attr_picture(const Screen& screen) {
    std::vector<std::string> rows;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        // Not trimmed, so each string has SCREEN_COLUMNS letters and an index maps straight to a
        // column.
        rows.push_back(attrs_at(screen, 1, r, SCREEN_COLUMNS));
    }
    return rows;
}

std::string attrs_at(const Screen& screen, int col, int row, int len) {
    std::string out;
    for (int c = col; c < col + len && c <= SCREEN_COLUMNS; ++c) {
        out += attr_letter(screen.at(c, row).attr);
    }
    return out;
}

bool row_has(const Screen& screen, int row, const std::string& text) {
    // Looks at one row alone, so text that wraps onto the next is not found.
    return text_at(screen, 1, row, SCREEN_COLUMNS).find(text) != std::string::npos;
}

int find_row(const Screen& screen, const std::string& text) {
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        if (row_has(screen, r, text)) {
            return r;
        }
    }
    // Free to mean "not found", since rows start at 1.
    return 0;
}

/*
 * Checks an 80 by 25 text screen through its cursor, its cells and its count of pending bells. The
 * tests drive a Screen value with the screen_ functions and read the result back from its fields
 * or through the text helpers. Columns and rows count from 1, and attributes are compared as
 * strings with one letter per cell.
 */
#include "pc/screen.hpp"
#include "support/screen_text.hpp"

#include <gtest/gtest.h>

namespace {

// The attribute comes before the clear because clearing fills the cells with the current one; the
// tests rely on untouched cells reading as 'N'.
Screen blue_screen() {
    Screen s;
    screen_set_attr(s, ATTR_NORMAL);
    screen_clear(s);
    return s;
}

// The cast keeps bytes such as 0xC9 positive where plain char is signed.
void put_all(Screen& s, std::string_view bytes) {
    for (char c : bytes) {
        screen_put_char(s, static_cast<std::uint8_t>(c));
    }
}

struct CursorCase {
    const char* name;
    int start_col, start_row;
    std::string bytes;
    int col, row;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorMoves : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorMoves, EndsWhereThePcCursorWould) {
    const CursorCase& c = GetParam();
    Screen s = blue_screen();
    screen_goto(s, c.start_col, c.start_row);
    put_all(s, c.bytes);
    EXPECT_EQ(s.column, c.col);
    EXPECT_EQ(s.row, c.row);
}

// Wrapping happens as column 80 is written, not at the next character: "x" at 80,3 leaves the
// cursor at 1,4.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CursorMoves,
    testing::Values(CursorCase{"backspace", 5, 3, "\b", 4, 3},
                    CursorCase{"backspace_stops_at_column_1", 1, 3, "\b\b", 1, 3},
                    CursorCase{"line_feed_keeps_column", 7, 3, "\n", 7, 4},
                    CursorCase{"return_goes_to_column_1", 7, 3, "\r", 1, 3},
                    CursorCase{"bell_does_not_move", 7, 3, "\a", 7, 3},
                    CursorCase{"text_advances", 1, 1, "abc", 4, 1},
                    CursorCase{"column_80_wraps_at_once", 80, 3, "x", 1, 4},
                    CursorCase{"line_feed_on_row_25_stays", 3, 25, "\n", 3, 25},
                    CursorCase{"bottom_right_scrolls_at_once", 80, 25, "x", 1, 25}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Screen, EveryOtherByteIsDrawnInTheCurrentAttribute) {
    Screen s = blue_screen();
    screen_set_attr(s, ATTR_ALERT);
    // The explicit length is needed, since the string would otherwise end at its leading zero
    // byte.
    put_all(s, std::string("\0\t\x1b\xc9", 4));
    EXPECT_EQ(text_at(s, 1, 1, 4), std::string("\0\t\x1b\xc9", 4));
    EXPECT_EQ(attrs_at(s, 1, 1, 5), "AAAAN");
    EXPECT_EQ(s.pending_bells, 0);
    screen_put_char(s, 7);
    EXPECT_EQ(s.pending_bells, 1);
    EXPECT_EQ(s.at(5, 1).ch, ' ');
}

TEST(Screen, ScrollMovesRowsUpAndBlanksTheBottomInTheCurrentAttribute) {
    Screen s = blue_screen();
    screen_goto(s, 1, 2);
    put_all(s, "second");
    screen_goto(s, 1, 25);
    put_all(s, "bottom");
    screen_set_attr(s, ATTR_ALERT);
    // Writing the corner cell scrolls at once, so the 'Z' itself ends up in row 24.
    screen_goto(s, 80, 25);
    screen_put_char(s, 'Z');
    EXPECT_EQ(row_text(s, 1), "second");
    EXPECT_EQ(row_text(s, 24).substr(0, 6), "bottom");
    EXPECT_EQ(s.at(80, 24).ch, 'Z');
    EXPECT_EQ(row_text(s, 25), "");
    EXPECT_EQ(attrs_at(s, 1, 25, 80), std::string(80, 'A'));
}

TEST(Screen, GotoOffTheScreenIsIgnored) {
    Screen s = blue_screen();
    screen_goto(s, 10, 5);
    for (auto [col, row] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-3, -3}}) {
        screen_goto(s, col, row);
        EXPECT_EQ(s.column, 10);
        EXPECT_EQ(s.row, 5);
    }
    // The limits are inclusive: the last column and row are valid targets.
    screen_goto(s, 80, 25);
    EXPECT_EQ(s.column, 80);
    EXPECT_EQ(s.row, 25);
}

TEST(Screen, ClearsUseTheCurrentAttribute) {
    Screen s;
    EXPECT_EQ(s.attr, ATTR_STARTUP);
    screen_set_attr(s, ATTR_TITLE);
    screen_goto(s, 5, 5);
    screen_clear(s);
    EXPECT_EQ(s.column, 1);
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(attrs_at(s, 1, 25, 80), std::string(80, 'T'));
    put_all(s, "abcdef");
    screen_set_attr(s, ATTR_NORMAL);
    screen_goto(s, 3, 1);
    screen_clear_eol(s);
    EXPECT_EQ(row_text(s, 1), "ab");
    EXPECT_EQ(attrs_at(s, 1, 1, 4), "TTNN");
    EXPECT_EQ(s.column, 3);
}

TEST(Screen, PrintExpandsOnlyStringsAndSixteenBitNumbers) {
    Screen s = blue_screen();
    screen_print(s, "Ln# %d  %s|%x %", 7, "name");
    EXPECT_EQ(row_text(s, 1), "Ln# 7  name|%x %");
    screen_goto(s, 1, 2);
    // Numbers wrap to signed 16 bits: 65535 - 65536 = -1 and 40000 - 65536 = -25536.
    screen_print(s, "%d %d %d", -9, 65535, 40000);
    EXPECT_EQ(row_text(s, 2), "-9 -1 -25536");
    screen_goto(s, 1, 3);
    // The return lets "b" overwrite "a"; the line feed keeps column 2, so "c" lands there in row
    // 4.
    screen_print(s, "a\rb\nc");
    EXPECT_EQ(row_text(s, 3), "b");
    EXPECT_EQ(row_text(s, 4), " c");
}

TEST(Screen, GlyphsDrawEveryByteAsACellAndWrapAtTheRowsEnd) {
    Screen s = blue_screen();
    const std::uint8_t bytes[] = {'a', 7, 8, 10, 13, 27, 0, 'z'};
    // Ten cells are drawn: six fill columns 75 to 80, four go to row 3, leaving the cursor in
    // column 5.
    screen_goto(s, 75, 2);
    screen_print(s, "[%s]", Glyphs{bytes, sizeof bytes});
    EXPECT_EQ(text_at(s, 75, 2, 6), std::string("[a\a\b\n\r", 6));
    EXPECT_EQ(text_at(s, 1, 3, 4), std::string("\x1b\0z]", 4));
    EXPECT_EQ(s.pending_bells, 0);
    EXPECT_EQ(s.column, 5);
    EXPECT_EQ(s.row, 3);
}

} // namespace

/*
 * Runs line and key input on scripted keys and then compares what was stored, what the screen
 * shows, where the cursor stands and how many keys were left unread. The last of these matters
 * because input must stop at the key that ends it and leave later keys for the next read.
 */
#include "pc/keyboard.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_keys.hpp"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* name;
    std::string keys;
    int max;
    std::string text;
    std::string shown; // row 1 from column 1 afterwards
    int column;        // cursor column afterwards
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineGet : public testing::TestWithParam<LineCase> {};

TEST_P(LineGet, StoresEchoesAndErases) {
    const LineCase& c = GetParam();
    ScriptedKeys keys(c.keys);
    Console con(keys);
    screen_set_attr(con.screen, ATTR_NORMAL);
    screen_clear(con.screen);
    // The first byte is the maximum with the closing zero counted, so 3 leaves room for two
    // characters. The count comes back in the second byte, and the text starts at the third.
    std::uint8_t buffer[64] = {static_cast<std::uint8_t>(c.max)};
    const char* text = line_get(con, buffer);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(buffer[1], c.text.size());
    EXPECT_EQ(text, reinterpret_cast<const char*>(buffer + 2));
    EXPECT_EQ(row_text(con.screen, 1), c.shown);
    EXPECT_EQ(con.screen.column, c.column);
    EXPECT_EQ(keys.remaining(), 0u);
}

// Keys without a character come as a zero and a scan code, so those strings pass their length.
// Left, 0x4B, erases as Backspace does, and the other pairs are dropped whole. With a maximum of
// 3, the third digit of 123 is dropped too, but input still goes on until Enter.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineGet,
    testing::Values(
        LineCase{"enter_alone", "\r", 3, "", "", 1},
        LineCase{"two_of_max_3", "123\r", 3, "12", "12", 3},
        LineCase{"backspace_on_empty", "\b\b\r", 3, "", "", 1},
        LineCase{"backspace_erases", "ab\bc\r", 60, "ac", "ac", 3},
        LineCase{"left_arrow_erases", std::string("ab\0\x4b", 4) + "\r", 60, "a", "a", 2},
        LineCase{"other_pairs_ignored", std::string("a\0\x48\0\x3b", 5) + "b\r", 60, "ab", "ab", 3},
        LineCase{"escape_stored",
                 "\x1b"
                 "1\r",
                 3,
                 "\x1b"
                 "1",
                 "\x1b"
                 "1",
                 3},
        LineCase{"erase_after_full", "12\b3\r", 3, "13", "13", 3},
        LineCase{"bell_stored_not_drawn", "\a\r", 3, "\a", "", 1},
        // Ends the input at once, as Enter: nothing after it is read, nothing of it shown.
        LineCase{"ctrl_z_ends_the_input", "ab\x1a", 60, "ab", "ab", 3}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The cursor starts on the last row, so Ctrl-J scrolls: top moves from row 24 to 23 and x from 25
// to 24. The column stays, which puts y in column 6, just right of the x in column 5.
TEST(LineGet, CtrlJIsStoredAndMovesDownScrollingOnTheLastRow) {
    ScriptedKeys keys("x\ny\r");
    Console con(keys);
    screen_set_attr(con.screen, ATTR_NORMAL);
    screen_clear(con.screen);
    screen_goto(con.screen, 1, 24);
    screen_print(con.screen, "top");
    screen_goto(con.screen, 5, 25);
    LineBuffer<60> line;
    EXPECT_EQ(std::string(line_get(con, line)), "x\ny");
    EXPECT_EQ(row_text(con.screen, 23), "top");
    EXPECT_EQ(row_text(con.screen, 24), "    x");
    EXPECT_EQ(row_text(con.screen, 25), "     y");
}

TEST(LineGetOrEscape, EscapeAnywhereEndsTheInputEmptyAndEnterAsLineGet) {
    struct Case {
        std::string keys;
        LineEnd end;
        std::string text;
    };
    // In the last case 0x1B is the scan code of a pair, not Escape, so it is ignored and Enter
    // ends the input with a.
    for (const Case& c : {Case{"\x1b", LineEnd::Escape, ""}, Case{"ab\x1b", LineEnd::Escape, ""},
                          Case{"ab\r", LineEnd::Enter, "ab"}, Case{"\r", LineEnd::Enter, ""},
                          Case{"ab\x1a", LineEnd::Enter, "ab"},
                          Case{std::string("a\0\x1b", 3) + "\r", LineEnd::Enter, "a"}}) {
        SCOPED_TRACE(c.keys);
        ScriptedKeys keys(c.keys + "z"); // what follows is left for the next read
        Console con(keys);
        LineBuffer<13> line;
        EXPECT_EQ(line_get_or_escape(con, line), c.end);
        EXPECT_EQ(std::string(line.text()), c.text);
        EXPECT_EQ(line.count(), c.text.size());
        EXPECT_EQ(keys.remaining(), 1u);
    }
}

TEST(KeyGet, EchoWritesTheKeyAndPlainGetDoesNot) {
    ScriptedKeys keys("ab");
    Console con(keys);
    screen_clear(con.screen);
    EXPECT_EQ(key_get(con), 'a');
    EXPECT_EQ(key_get_echo(con), 'b');
    EXPECT_EQ(row_text(con.screen, 1), "b");
    // The script is used up, so another read throws instead of waiting.
    EXPECT_THROW(key_get(con), ScriptExhausted);
}

} // namespace

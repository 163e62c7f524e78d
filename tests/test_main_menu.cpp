/*
 * Runs the whole program on scripted keys and compares the resulting screen, attributes, cursor
 * and state with what the main menu should leave. A run whose keys are used up while the program
 * still wants one comes back as not ended, which is how a waiting screen is inspected. Each test
 * that runs the program first makes an empty temporary directory, so the chooser behind the menu
 * finds no files. The last test draws a box straight onto a screen, without the program.
 */
#include "pc/draw_double_box.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// One string a row, 25 in all, with trailing blanks left off, so an empty string is a blank row. A
// change to any text or frame on the menu has to be made here as well.
const std::vector<std::string> MENU_PICTURE = {
    "",
    "                       ╔═════════════════════════════╗",
    "                       ║  ZIB - BACKUP - EDITOR v1.5 ║",
    "                       ║    Settings files for ZIB   ║",
    "                       ║  (c) 2026 the zibedit team  ║",
    "                       ╚═════════════════════════════╝",
    "",
    "",
    "",
    "                  ╔═══════════════════════════════════════╗",
    "                  ║                                       ║",
    "                  ║       1  Edit a Defaults File         ║",
    "                  ║                                       ║",
    "                  ║       2  Edit an Exclude File         ║",
    "                  ║                                       ║",
    "                  ║       3  Edit an Include File         ║",
    "                  ║                                       ║",
    "                  ║       4  Return to ZIB                ║",
    "                  ║                                       ║",
    "                  ╚═══════════════════════════════════════╝",
    "",
    "",
    "",
    "",
    "",
};

// One letter a cell, 80 to a row, laid over the picture above. N is the normal attribute and A the
// alert one. The three A cells in an item's row are its digit and the space on either side. The
// title box has one attribute throughout, while the menu box keeps N inside its frame.
const std::vector<std::string> MENU_ATTRS = {
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNAAAHHHHHHHHHHHHHHHHHHHHHNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNAAAHHHHHHHHHHHHHHHHHHHHHNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNAAAHHHHHHHHHHHHHHHHHHHHHNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNAAAHHHHHHHHHHHHHHNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
};

// The ASSERT leaves only this helper, so a caller's later checks still run after a failure. No
// keys may be left over: the program must have ended on the last one, not earlier.
void expect_cleared_end(const ProgramRun& run) {
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.screen.cursor_shape, CURSOR_NORMAL);
    EXPECT_EQ(run.screen.attr, ATTR_NORMAL);
    EXPECT_EQ(screen_picture(run.screen), std::vector<std::string>(25, ""));
    EXPECT_EQ(attr_picture(run.screen), std::vector<std::string>(25, std::string(80, 'N')));
    EXPECT_EQ(run.keys_left, 0u);
}

// With no keys at all the run stops at the first wait, so this is the menu as first drawn.
TEST(MainMenu, DrawsTheTitleScreenCellForCellAndWaitsWithTheCursorHidden) {
    TempDir dir;
    const ProgramRun run = run_program("");
    ASSERT_FALSE(run.ended);
    EXPECT_EQ(screen_picture(run.screen), MENU_PICTURE);
    EXPECT_EQ(attr_picture(run.screen), MENU_ATTRS);
    EXPECT_EQ(run.screen.cursor_shape, CURSOR_HIDDEN);
    EXPECT_EQ(run.screen.attr, ATTR_NORMAL);
    EXPECT_EQ(run.state->kind, KIND_NONE);
}

// The length of 12 is given because the text holds zero bytes, at which a plain C string would
// end. The literal is split after \x48, since the digits of "059" would otherwise be taken into
// the hex escape.
TEST(MainMenu, OtherKeysChangeNothing) {
    TempDir dir;
    // Letters, Enter, Ctrl-C, F1 (0, 0x3B), Up (0, 0x48), 0, 5 and 9.
    const ProgramRun run = run_program(std::string("aZ\r\x03\0\x3b\0\x48"
                                                   "059 ",
                                                   12));
    ASSERT_FALSE(run.ended);
    EXPECT_EQ(screen_picture(run.screen), MENU_PICTURE);
    EXPECT_EQ(attr_picture(run.screen), MENU_ATTRS);
    EXPECT_EQ(run.screen.cursor_shape, CURSOR_HIDDEN);
}

// The third case puts an ignored key first, to show that it does not stop the next one from
// working.
TEST(MainMenu, EscapeAndFourEndWithAClearedScreen) {
    TempDir dir;
    for (const char* keys : {"\x1b", "4", "x4"}) {
        SCOPED_TRACE(keys);
        const ProgramRun run = run_program(keys);
        expect_cleared_end(run);
        EXPECT_FALSE(run.ended_inside);
        EXPECT_EQ(run.state->kind, KIND_NONE);
    }
}

// Keys are a std::string because the last case begins with a zero byte. That pair, 0 and 0x31,
// picks item 1 just as the plain '1' does, whose code is also 0x31.
TEST(MainMenu, ItemKeysSetTheKindAndPatternAndRunTheChooser) {
    struct Case {
        std::string keys;
        FileKind kind;
        const char* pattern;
        const char* shown;
    };
    const Case cases[] = {
        {"1", KIND_DEFAULT, "*.DFT", "NO 'Default' FILES FOUND IN THE CURRENT DIRECTORY"},
        {"2", KIND_EXCLUDE, "*.XJB", "NO 'Exclude' FILES FOUND IN THE CURRENT DIRECTORY"},
        {"3", KIND_INCLUDE, "*.JBK", "NO 'Include' FILES FOUND IN THE CURRENT DIRECTORY"},
        {std::string("\0\x31", 2), KIND_DEFAULT, "*.DFT", "NO 'Default' FILES"}, // Alt+N
    };
    TempDir dir; // no files of any kind
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Each case runs twice: this run stops at the chooser's message, where the state can still
        // be looked at, and a second run adds one key to dismiss the message and reach the end.
        const ProgramRun waiting = run_program(c.keys);
        ASSERT_FALSE(waiting.ended);
        EXPECT_EQ(waiting.state->kind, c.kind);
        EXPECT_STREQ(waiting.state->pattern.data(), c.pattern);
        // 49 is the length of the full message; the last case gives only its beginning, so the
        // text read is cut to the expected length before comparing.
        EXPECT_EQ(text_at(waiting.screen, 16, 10, 49).substr(0, std::strlen(c.shown)), c.shown);
        // After the chooser returns the program ends; it never draws the menu again.
        expect_cleared_end(run_program(c.keys + "x"));
    }
}

// Columns and rows count from 1. A width of 7 covers the eight columns 35 to 42, and a height of 2
// covers the three rows 3 to 5. The text printed beforehand at column 40 must survive, with its
// own attribute.
TEST(DrawDoubleBox, SpansWidthPlusOneColumnsAndLeavesTheInsideAlone) {
    Screen s;
    screen_set_attr(s, ATTR_NORMAL);
    screen_clear(s);
    screen_goto(s, 40, 4);
    screen_print(s, "in");
    screen_set_attr(s, ATTR_ALERT);
    draw_double_box(s, 3, 7, 2); // left = (80 - 7) / 2 - 1 = 35
    const auto picture = screen_picture(s);
    EXPECT_EQ(picture[2], std::string(34, ' ') + "╔══════╗");
    EXPECT_EQ(picture[3], std::string(34, ' ') + "║    in║");
    EXPECT_EQ(picture[4], std::string(34, ' ') + "╚══════╝");
    // Nine cells from column 34: one outside the box, the left side, six untouched cells and the
    // right side. Only the two sides carry the alert attribute.
    EXPECT_EQ(attrs_at(s, 34, 4, 9), "NANNNNNNA");
}

} // namespace

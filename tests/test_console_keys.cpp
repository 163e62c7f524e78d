// The Windows console's key events as the PC's bytes, and the cells the console is given: tables
// of events as a console reports them (the scan code, the character, the shift state) and of
// cells, run on every system.
#include "wincon/console_cells.hpp"
#include "wincon/console_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t ALT = CONSOLE_LEFT_ALT;
constexpr std::uint32_t CTRL = CONSOLE_LEFT_CTRL;
constexpr std::uint32_t SHIFT = CONSOLE_SHIFT;
// Windows reports AltGr as the right Alt together with a left Ctrl. The two must not be read as
// Ctrl+Alt: AltGr+Q carries its '@' and gives '@', while left Alt with Ctrl and A gives the
// extended pair 0, 0x1E.
constexpr std::uint32_t ALTGR = CONSOLE_RIGHT_ALT | CONSOLE_LEFT_CTRL;
// Some keys share a scan code and differ in this flag: 0x48 is keypad 8 without it and the grey Up
// with it, and 0x37 is keypad * or Print Screen.
constexpr std::uint32_t GREY = CONSOLE_ENHANCED;
constexpr std::uint32_t NUMLOCK = CONSOLE_NUMLOCK;

// Builds one press with a repeat count of 1. The values fill the struct by position, so the order
// here must follow the order of its fields.
ConsoleKeyEvent key(std::uint16_t vk, std::uint16_t scan, char16_t ch, std::uint32_t state = 0) {
    return {true, 1, vk, scan, ch, state};
}

// Takes only the first count bytes, so a key that gives nothing becomes an empty vector. Ints
// rather than bytes make a failed comparison print numbers.
std::vector<int> bytes_of(const PcKey& pc) {
    return {pc.bytes.begin(), pc.bytes.begin() + pc.count};
}

// A result of one byte is a character; a result of two is a 0 and an extended code. That code
// depends on the shift state: F5, scan code 0x3F, gives 0x58 with Shift, 0x62 with Ctrl and 0x6C
// with Alt, ten apart.
TEST(ConsoleKeys, EachKeyGivesThePcBytesOfItsScanCodeCharacterAndShiftState) {
    struct Case {
        const char* what;
        ConsoleKeyEvent event;
        std::vector<int> pc;
    };
    // Rows that differ in one input show what decides. Ctrl with scan code 0x27 gives 13 when the
    // character is 0x0D and nothing when there is none, so the character counts and not the key's
    // place. Shift turns NumLock round for the keypad: scan code 0x48 with Shift gives '8' with
    // NumLock off and 0, 0x48 with it on, even when the console passes the digit. Alt with a
    // keypad digit gives nothing, since the digits are collecting a character code.
    const Case cases[] = {
        {"a", key('A', 0x1E, u'a'), {'a'}},
        {"Shift+A", key('A', 0x1E, u'A', SHIFT), {'A'}},
        {"é, a character of no key of its own", key(0, 0, u'é'), {0x82}},
        {"lone Shift", key(0x10, 0x2A, 0, SHIFT), {}},
        {"lone right Alt", key(0x12, 0x38, 0, CONSOLE_RIGHT_ALT | GREY), {}},
        {"F1", key(0x70, 0x3B, 0), {0, 0x3B}},
        {"Shift+F5", key(0x74, 0x3F, 0, SHIFT), {0, 0x58}},
        {"Ctrl+F5", key(0x74, 0x3F, 0, CTRL), {0, 0x62}},
        {"Alt+F5", key(0x74, 0x3F, 0, ALT), {0, 0x6C}},
        {"F11", key(0x7A, 0x57, 0), {0, 0x85}},
        {"Shift+F12", key(0x7B, 0x58, 0, SHIFT), {0, 0x88}},
        {"Alt+A", key('A', 0x1E, u'a', ALT), {0, 0x1E}},
        {"Alt+Shift+1", key('1', 0x02, u'!', ALT | SHIFT), {0, 0x78}},
        {"Alt on the key of A of a French layout: the key's code",
         key('Q', 0x10, u'a', ALT),
         {0, 0x10}},
        {"Ctrl+A", key('A', 0x1E, 1, CTRL), {1}},
        {"Ctrl+Alt+A", key('A', 0x1E, 1, CTRL | ALT), {0, 0x1E}},
        {"AltGr+Q on a German layout", key('Q', 0x10, u'@', ALTGR), {'@'}},
        {"Ctrl+2, no character", key('2', 0x03, 0, CTRL), {0, 0x03}},
        {"Ctrl+6", key('6', 0x07, 0x1E, CTRL), {0x1E}},
        {"Ctrl+-", key(0xBD, 0x0C, 0x1F, CTRL), {0x1F}},
        {"Ctrl+[", key(0xDB, 0x1A, 0x1B, CTRL), {0x1B}},
        {"Ctrl+]", key(0xDD, 0x1B, 0x1D, CTRL), {0x1D}},
        {"Ctrl+\\", key(0xDC, 0x2B, 0x1C, CTRL), {0x1C}},
        {"Ctrl+Space", key(0x20, 0x39, u' ', CTRL), {' '}},
        {"Ctrl+1, no Ctrl form on the PC", key('1', 0x02, 0, CTRL), {}},
        {"Ctrl+1, a console that passes the 1 on", key('1', 0x02, u'1', CTRL), {}},
        {"Ctrl+3", key('3', 0x04, 0, CTRL), {}},
        {"Ctrl+4", key('4', 0x05, 0, CTRL), {}},
        {"Ctrl+5", key('5', 0x06, 0, CTRL), {}},
        {"Ctrl+7", key('7', 0x08, 0, CTRL), {}},
        {"Ctrl+8", key('8', 0x09, 0, CTRL), {}},
        {"Ctrl+9", key('9', 0x0A, 0, CTRL), {}},
        {"Ctrl+0", key('0', 0x0B, 0, CTRL), {}},
        {"Ctrl+=", key(0xBB, 0x0D, 0, CTRL), {}},
        {"Ctrl+;", key(0xBA, 0x27, 0, CTRL), {}},
        {"Ctrl+'", key(0xDE, 0x28, 0, CTRL), {}},
        {"Ctrl+`", key(0xC0, 0x29, 0, CTRL), {}},
        {"Ctrl+,", key(0xBC, 0x33, 0, CTRL), {}},
        {"Ctrl+.", key(0xBE, 0x34, 0, CTRL), {}},
        {"Ctrl+/", key(0xBF, 0x35, 0, CTRL), {}},
        {"Ctrl+Shift+1", key('1', 0x02, 0, CTRL | SHIFT), {}},
        {"Ctrl+M on a French layout, on the key of the ;", key('M', 0x27, 0x0D, CTRL), {13}},
        {"Ctrl+C", key('C', 0x2E, 3, CTRL), {3}},
        {"Ctrl+H, no Backspace", key('H', 0x23, 8, CTRL), {8}},
        {"Ctrl+I, no Tab", key('I', 0x17, 9, CTRL), {9}},
        {"Ctrl+M, no Enter", key('M', 0x32, 13, CTRL), {13}},
        {"Ctrl+Escape", key(0x1B, 0x01, 0x1B, CTRL), {27}},
        {"Ctrl+Break", key(0x03, 0x46, 3, CTRL | GREY), {3}},
        {"Escape", key(0x1B, 0x01, 0x1B), {27}},
        {"Escape without its character", key(0x1B, 0x01, 0), {27}},
        {"Alt+Escape", key(0x1B, 0x01, 0x1B, ALT), {0, 0x01}},
        {"Alt+Space", key(0x20, 0x39, u' ', ALT), {' '}},
        {"Enter", key(0x0D, 0x1C, u'\r'), {13}},
        {"Ctrl+Enter", key(0x0D, 0x1C, u'\n', CTRL), {10}},
        {"Alt+Enter", key(0x0D, 0x1C, u'\r', ALT), {0, 0x1C}},
        {"the keypad's Enter", key(0x0D, 0x1C, u'\r', GREY), {13}},
        {"Alt+the keypad's Enter", key(0x0D, 0x1C, u'\r', GREY | ALT), {0, 0xA6}},
        {"Backspace", key(0x08, 0x0E, 8), {8}},
        {"Ctrl+Backspace", key(0x08, 0x0E, 0x7F, CTRL), {0x7F}},
        {"Alt+Backspace", key(0x08, 0x0E, 8, ALT), {0, 0x0E}},
        {"Tab", key(0x09, 0x0F, u'\t'), {9}},
        {"Shift+Tab", key(0x09, 0x0F, u'\t', SHIFT), {0, 0x0F}},
        {"Ctrl+Tab", key(0x09, 0x0F, 0, CTRL), {0, 0x94}},
        {"grey Up", key(0x26, 0x48, 0, GREY), {0, 0x48}},
        {"Ctrl+grey Up", key(0x26, 0x48, 0, GREY | CTRL), {0, 0x8D}},
        {"Alt+grey Up", key(0x26, 0x48, 0, GREY | ALT), {0, 0x98}},
        {"Alt+grey Delete", key(0x2E, 0x53, 0, GREY | ALT), {0, 0xA3}},
        {"keypad 8, NumLock off", key(0x26, 0x48, 0), {0, 0x48}},
        {"Alt+keypad 8, NumLock off: a character code on the PC", key(0x26, 0x48, 0, ALT), {}},
        {"keypad 8, NumLock on", key(0x68, 0x48, u'8', NUMLOCK), {'8'}},
        {"Shift+keypad 8, NumLock on, Shift let go by the console",
         key(0x26, 0x48, 0, NUMLOCK),
         {0, 0x48}},
        {"Shift+keypad 8, NumLock on", key(0x26, 0x48, 0, NUMLOCK | SHIFT), {0, 0x48}},
        {"Shift+keypad 8, NumLock on, the digit passed on",
         key(0x68, 0x48, u'8', NUMLOCK | SHIFT),
         {0, 0x48}},
        {"Shift+keypad 5, NumLock on", key(0x0C, 0x4C, 0, NUMLOCK | SHIFT), {0, 0x4C}},
        {"Shift+keypad 8, NumLock off: the digit", key(0x26, 0x48, 0, SHIFT), {'8'}},
        {"Shift+keypad 7, NumLock off", key(0x24, 0x47, 0, SHIFT), {'7'}},
        {"Shift+keypad 5, NumLock off", key(0x0C, 0x4C, 0, SHIFT), {'5'}},
        {"Shift+keypad 3, NumLock off", key(0x22, 0x51, 0, SHIFT), {'3'}},
        {"Shift+keypad 0, NumLock off", key(0x2D, 0x52, 0, SHIFT), {'0'}},
        {"Shift+keypad point, NumLock off", key(0x2E, 0x53, 0, SHIFT), {'.'}},
        {"Shift+grey Up: no NumLock for it", key(0x26, 0x48, 0, GREY | SHIFT), {0, 0x48}},
        {"Shift+grey Delete, NumLock on", key(0x2E, 0x53, 0, GREY | SHIFT | NUMLOCK), {0, 0x53}},
        {"Ctrl+Shift+keypad 8, NumLock off", key(0x26, 0x48, 0, CTRL | SHIFT), {0, 0x8D}},
        {"Alt+Shift+keypad 8, NumLock off", key(0x26, 0x48, 0, ALT | SHIFT), {}},
        {"Ctrl+keypad 8, NumLock on", key(0x68, 0x48, 0, NUMLOCK | CTRL), {0, 0x8D}},
        {"Alt+keypad 8, NumLock on", key(0x68, 0x48, u'8', NUMLOCK | ALT), {}},
        {"keypad 5, NumLock off", key(0x0C, 0x4C, 0), {0, 0x4C}},
        {"Ctrl+keypad 5, NumLock off", key(0x0C, 0x4C, 0, CTRL), {0, 0x8F}},
        {"keypad point, NumLock on", key(0x6E, 0x53, u'.', NUMLOCK), {'.'}},
        {"keypad *", key(0x6A, 0x37, u'*'), {'*'}},
        {"Alt+keypad *", key(0x6A, 0x37, u'*', ALT), {0, 0x37}},
        {"Print Screen, the grey key of the same code", key(0x2C, 0x37, 0, GREY), {}},
        {"Ctrl+keypad -", key(0x6D, 0x4A, u'-', CTRL), {0, 0x8E}},
        {"keypad +", key(0x6B, 0x4E, u'+'), {'+'}},
        {"keypad /", key(0x6F, 0x35, u'/', GREY), {'/'}},
        {"Alt+keypad /", key(0x6F, 0x35, u'/', GREY | ALT), {0, 0xA4}},
        {"Alt+/", key(0xBF, 0x35, u'/', ALT), {0, 0x35}},
        {"a dead key, no character yet", key(0xDE, 0x28, 0), {}},
        {"Pause", key(0x13, 0x45, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytes_of(pc_key_for_console(c.event)), c.pc);
    }
}

// Windows delivers a character typed as Alt plus keypad digits with the release of Alt, so that
// release is the one that may give a byte. The digit presses before it give nothing, as the table
// above shows.
TEST(ConsoleKeys, AKeysReleaseGivesNothingButAltsAfterACharacterCodeOnTheKeypad) {
    ConsoleKeyEvent released = key('A', 0x1E, u'a');
    released.key_down = false;
    EXPECT_EQ(bytes_of(pc_key_for_console(released)), std::vector<int>{});
    ConsoleKeyEvent alt_released = key(0x12, 0x38, 0);
    alt_released.key_down = false;
    EXPECT_EQ(bytes_of(pc_key_for_console(alt_released)), std::vector<int>{});
    // Only the character changes from the event just tried. In CP437 é has the code 130, which is
    // 0x82.
    alt_released.character = u'é'; // Alt+130 on the keypad
    EXPECT_EQ(bytes_of(pc_key_for_console(alt_released)), std::vector<int>{0x82});
}

// The result pairs the bytes written with the events used up, so a caller knows where to go on. An
// event is taken with all its repeats or left alone, unless it is the first and does not fit even
// an empty buffer.
TEST(ConsoleKeys, RepeatsRepeatAndOnlyWholeEventsAreTakenWhileTheyFit) {
    ConsoleKeyEvent up = key(0x26, 0x48, 0, GREY);
    up.repeat_count = 3;
    ConsoleKeyEvent released = key('A', 0x1E, u'a');
    released.key_down = false;
    const ConsoleKeyEvent a = key('A', 0x1E, u'a');
    std::array<std::uint8_t, 8> out{};

    const ConsoleKeyEvent run[] = {up, released, a};
    // Up gives 6 bytes, the release 0 and the a 1, so 7 bytes are written. The release still
    // counts among the 3 events, or it would be offered again.
    EXPECT_EQ(pc_bytes_for_console(run, out), (ConsoleKeysRead{7, 3}));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 7),
              (std::vector<int>{0, 0x48, 0, 0x48, 0, 0x48, 'a'}));

    // Two presses of Up do not fit after the a: the a is taken, Up waits for the next read.
    const ConsoleKeyEvent more[] = {a, a, up};
    std::array<std::uint8_t, 6> small{};
    // The two a's use 2 of the 6 bytes. Up, still with a repeat count of 3, needs 6 and finds 4,
    // so none of its presses is written.
    EXPECT_EQ(pc_bytes_for_console(more, small), (ConsoleKeysRead{2, 2}));

    // A first event whose presses alone overflow gives as many as fit.
    up.repeat_count = 10;
    const ConsoleKeyEvent held[] = {up};
    // Ten presses need 20 bytes and three fill the buffer. The event still counts as taken; if it
    // were left, every later read into such a buffer would meet it again and never get past it.
    EXPECT_EQ(pc_bytes_for_console(held, small), (ConsoleKeysRead{6, 1}));
}

TEST(ConsoleCells, ACellIsItsCp437CharacterInUnicodeAndItsAttributeAsItStands) {
    struct Case {
        Cell cell;
        ConsoleCell console;
    };
    // The rows reach below and above printable ASCII: 0x01 and 0x7F are control codes in ASCII but
    // pictures in CP437, so a plain widening of the byte would fail them, and 0x82 would not
    // become é either.
    const Case cases[] = {
        {{'A', 0x1F}, {u'A', 0x1F}},  {{0xC9, 0x1E}, {u'╔', 0x1E}}, {{0xB0, 0x4E}, {u'░', 0x4E}},
        {{0x01, 0x07}, {u'☺', 0x07}}, {{0x7F, 0x0E}, {u'⌂', 0x0E}}, {{0x82, 0x1F}, {u'é', 0x1F}},
        {{0xDB, 0x9E}, {u'█', 0x9E}}, // blink's bit: the console's bright background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.ch);
        EXPECT_EQ(console_cell_for(c.cell), c.console);
    }
    EXPECT_EQ(console_cursor_size(CURSOR_HIDDEN), 0u);
    EXPECT_EQ(console_cursor_size(CURSOR_NORMAL), 25u);
}

// The test undoes the wrapping: it trims each row, joins the rows with one blank and compares the
// whole with one string. The places of the breaks are left open, but a word cut in two would gain
// a blank and fail.
TEST(ConsoleCells, TheNoticeTellsBothSizesWrappedAtWordsToTheWindow) {
    constexpr int COLUMNS = 30;
    constexpr int ROWS = 8;
    // The cells start as zeros, so the attribute check below also proves that the notice fills
    // each cell, blank ones included.
    std::array<ConsoleCell, COLUMNS * ROWS> cells{};
    draw_size_notice(COLUMNS, ROWS, cells);
    std::string text;
    for (int row = 0; row < ROWS; ++row) {
        std::string line;
        for (int column = 0; column < COLUMNS; ++column) {
            const ConsoleCell& cell = cells[static_cast<std::size_t>(row * COLUMNS + column)];
            EXPECT_EQ(cell.attr, 0x07);
            line += static_cast<char>(cell.ch);
        }
        // On a row of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
        // line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        // The words "zibedit needs a console window" are exactly 30 characters long. When they
        // fill a row to its end, the blank after them has no place and must be dropped, not
        // carried to the next row.
        EXPECT_TRUE(line.empty() || line.front() != ' ') << line; // no line starts with a blank
        text += (text.empty() || line.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(text, "zibedit needs a console window of at least 80x24; this one is 30x8. Enlarge "
                    "the window to see the screen; until then keys do nothing.");
}

} // namespace

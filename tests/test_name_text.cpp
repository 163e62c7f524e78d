/*
 * Checks the two directions between file names in the locale's character set and the CP437 cells
 * of the screen. Showing a name never fails: what CP437 lacks becomes a question mark, and a name
 * too long is cut with a mark. Typing one is strict, and a character the locale lacks refuses the
 * whole name. The current locale decides each result, so tests set it before converting; those
 * that set none expect the C locale.
 */
#include "screens/name_room.hpp"
#include "support/scoped_locale.hpp"
#include "text/name_text.hpp"

#include <gtest/gtest.h>

namespace {

// The cells are copied by their count, not up to a zero byte. The default width is large enough
// for the longest name an entry can hold.
std::string cells_of(const char* name, std::size_t width = NAME_ENTRY_SIZE) {
    const NameCells shown = name_cells(name, width);
    return std::string(reinterpret_cast<const char*>(shown.glyphs().bytes), shown.size());
}

// Typed CP437 text in the locale's set, or "REFUSED".
std::string typed_as(const char* typed) {
    NameEntry out{};
    return name_from_typed(typed, out) ? std::string(out.data()) : "REFUSED";
}

struct ShownCase {
    const char* what;
    const char* name;  // the bytes on disk
    std::string cells; // CP437, one a character
};

// A valid character outside CP437 gives one question mark however many bytes it has, while bytes
// that form no character give one each: the cut-off "\xe2\x82" becomes two. Greek beta shares cell
// 0xE1 with sharp s. Literals are split where a following letter such as b would be read as part
// of the hex escape.
TEST(NameCells, UnderUtf8OneCellACharacterStandInsForWhatCp437Lacks) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    const ShownCase cases[] = {
        {"ascii", "LIST.XJB", "LIST.XJB"},
        {"accented", "caf\xc3\xa9.XJB", "caf\x82.XJB"},
        {"capital umlaut",
         "\xc3\x9c"
         "ber.JBK",
         "\x9a"
         "ber.JBK"},
        {"box drawing and greek", "\xe2\x95\x94\xce\xb1", "\xc9\xe0"},
        {"beta typed for sharp s", "\xce\xb2", "\xe1"},
        {"outside cp437",
         "\xe2\x82\xac"
         "uro \xe6\x97\xa5.XJB",
         "?uro ?.XJB"},
        {"c1 control",
         "a\xc2\x9b"
         "b",
         "a?b"},
        {"invalid bytes",
         "a\xff\xfe"
         "b",
         "a??b"},
        {"lone continuation",
         "a\x80"
         "b",
         "a?b"},
        {"cut short at the end", "ab\xe2\x82", "ab??"},
        {"overlong form", "\xc0\xae", "??"},
        {"controls stay bytes", "a\rb\nc\x1b\b\a\x7f", "a\rb\nc\x1b\b\a\x7f"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cells_of(c.name), c.cells);
    }
}

// The accented letter is two bytes in the name, and as ASCII knows neither, it takes two question
// marks.
TEST(NameCells, TheCLocaleIsAsciiAndEveryOtherByteAStandIn) {
    EXPECT_EQ(cells_of("caf\xc3\xa9.XJB"), "caf??.XJB");
    EXPECT_EQ(cells_of("LIST\x01.XJB"), "LIST\x01.XJB");
}

// The same letter is the single byte 0xE9 here and still lands on cell 0x82. The test is skipped
// where no such locale can be had.
TEST(NameCells, ASingleByteSetHasACharacterForEveryByte) {
    std::string reason;
    const std::string latin1 = latin1_locale(reason);
    if (latin1.empty()) {
        GTEST_SKIP() << "no ISO-8859-1 locale: " << reason;
    }
    ScopedLocale locale(latin1.c_str());
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(cells_of("caf\xe9.XJB"), "caf\x82.XJB");
    EXPECT_EQ(cells_of("\xdc"
                       "ber\xdf"),
              "\x9a"
              "ber\xe1");
    // UTF-8 bytes are two Latin-1 characters here, neither of them in CP437 ('Ã', '©').
    EXPECT_EQ(cells_of("caf\xc3\xa9"), "caf??");
    EXPECT_EQ(cells_of("\x9b\xbd"), "?\xab"); // a C1 control, then one half
    // And C.UTF-8 still loads with LOCPATH naming the built locale's directory.
    EXPECT_TRUE(ScopedLocale("C.UTF-8").ok());
}

// The mark 0xAF takes one of the cells: 13 characters in a width of 12 keep 11 and the mark. Width
// counts characters, so twelve two-byte letters, 24 bytes, need no cut.
TEST(NameCells, ALongNameIsCutToItsWidthByCharactersWithAMark) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    EXPECT_EQ(cells_of("ABCDEFGH.XJB", 12), "ABCDEFGH.XJB");
    EXPECT_EQ(cells_of("ABCDEFGHI.XJB", 12), "ABCDEFGHI.X\xaf");
    // Twelve characters of two bytes each fit as they are.
    std::string twelve;
    for (int i = 0; i < 12; ++i) {
        twelve += "\xc3\xa9";
    }
    EXPECT_EQ(cells_of(twelve.c_str(), 12), std::string(12, '\x82'));
    EXPECT_EQ(cells_of((twelve + "x").c_str(), 12), std::string(11, '\x82') + "\xaf");
    EXPECT_EQ(cells_of("ABC", 1), "\xaf");
    const std::string longest(NAME_ENTRY_SIZE - 1, 'n');
    EXPECT_EQ(cells_of(longest.c_str()), longest);
}

// One cell goes to the mark and the rest is shared, the odd one going to the front. Width 13
// leaves 12, so 6 and 6; width 14 leaves 13, so 7 and 6; width 2 leaves 1, so nothing of the end
// is kept.
TEST(NameCells, KeepingEndsCutsALongNameInItsMiddleByCharacters) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    const auto keeping_ends = [](const char* name, std::size_t width) {
        const NameCells shown = name_cells_keeping_ends(name, width);
        return std::string(reinterpret_cast<const char*>(shown.glyphs().bytes), shown.size());
    };
    EXPECT_EQ(keeping_ends("SERVER-NIGHT.XJB", 16), "SERVER-NIGHT.XJB");
    EXPECT_EQ(keeping_ends("SERVER-NIGHTLY-A.XJB", 13), "SERVER\xaf-A.XJB");
    EXPECT_EQ(keeping_ends("SERVER-NIGHTLY-A.XJB", 14), "SERVER-\xaf-A.XJB");
    EXPECT_EQ(keeping_ends("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.xjb", 7),
              "\x82\x82\x82\xaf"
              "xjb");
    EXPECT_EQ(keeping_ends("ABC", 2), "A\xaf");
    EXPECT_EQ(keeping_ends("ABC", 1), "\xaf");
}

// Room is 81 less the start column, the text without its %s, and what follows. Column 20 with 17
// characters gives 61 - 17 = 44; the third case also takes off 13. The last would be 11 - 22,
// below zero, and is held at 1. These are checked when compiling.
TEST(NameRoom, WhatIsLeftOfTheRowAfterTheTextAndWhatFollows) {
    static_assert(name_room(20, "Your Choice was: %s") == 44);
    static_assert(name_room(30, "Editing the File %s") == 34);
    static_assert(name_room(10, "Change %s to: ", 13) == 46);
    static_assert(name_room(80, "%s") == 1);
    static_assert(name_room(70, "a long text of twenty %s") == 1);
}

struct TypedCase {
    const char* what;
    const char* typed;    // CP437, as the keyboard gives it
    const char* expected; // the name in the locale's set, or "REFUSED"
};

// Control bytes pass through unchanged, path parts are kept, and an empty name is accepted as
// empty, not refused.
TEST(NameFromTyped, Utf8HoldsEveryGlyph) {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    const TypedCase cases[] = {
        {"ascii", "NEW.XJB", "NEW.XJB"},
        {"accented", "n\x82.XJB", "n\xc3\xa9.XJB"},
        {"box and block", "\xc9\xdb", "\xe2\x95\x94\xe2\x96\x88"},
        {"a control key is its byte",
         "a\x01"
         "b",
         "a\x01"
         "b"},
        {"path kept", "../x\x81.jbk", "../x\xc3\xbc.jbk"},
        {"empty", "", ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(typed_as(c.typed), c.expected);
    }
    // Every glyph comes back as itself.
    for (unsigned byte = 1; byte < 256; ++byte) {
        // Starts from 1, as a zero byte would end the typed string. Going there and back must give
        // the same byte, so no two glyphs may share one character.
        const char typed[2] = {static_cast<char>(byte), '\0'};
        NameEntry out{};
        ASSERT_TRUE(name_from_typed(typed, out)) << byte;
        EXPECT_EQ(cells_of(out.data()), std::string(typed)) << byte;
    }
}

TEST(NameFromTyped, ASetWithoutTheCharacterRefusesTheName) {
    EXPECT_EQ(typed_as("NEW.XJB"), "NEW.XJB");
    EXPECT_EQ(typed_as("n\x82.XJB"), "REFUSED"); // the C locale is ASCII
    std::string reason;
    const std::string latin1 = latin1_locale(reason);
    if (latin1.empty()) {
        GTEST_SKIP() << "no ISO-8859-1 locale: " << reason;
    }
    ScopedLocale locale(latin1.c_str());
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(typed_as("n\x82.XJB"), "n\xe9.XJB");
    EXPECT_EQ(typed_as("\xe1"), "\xdf");
    EXPECT_EQ(typed_as("a\xb0"), "REFUSED"); // a shade block
}

} // namespace

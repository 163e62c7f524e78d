// The Windows program's text is UTF-8 whatever the C library's locale: names and lines between
// UTF-8 and the screen's and the files' CP437, with msvcrt's locale set as the program sets it.
#include "text/escape_name.hpp"
#include "text/line_text.hpp"
#include "text/name_text.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The locale the program sets before it converts anything: the user's ANSI code page here.
class Utf8Text : public ::testing::Test {
  protected:
    void SetUp() override { std::setlocale(LC_CTYPE, ""); }
    // The locale is process-wide state, so each test puts back "C", the one a C program starts in,
    // and later tests in the same run don't inherit this one.
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// The string is built from the cell count, not up to a terminator, so a wrong length shows as a
// mismatch too.
std::string cells_of(const char* name) {
    const NameCells shown = name_cells(name, NAME_ENTRY_SIZE);
    return std::string(reinterpret_cast<const char*>(shown.glyphs().bytes), shown.size());
}

TEST_F(Utf8Text, TheLocaleCountsAsUtf8) {
    EXPECT_TRUE(locale_is_utf8());
}

TEST_F(Utf8Text, NamesShowOneCellACharacterAndAStandInForWhatCp437Lacks) {
    struct Case {
        const char* what;
        const char* name; // UTF-8, as the program has it from the system's UTF-16
        std::string cells;
    };
    // A hex escape takes in every hex digit after it, so "\xfe" and "b" are separate literals;
    // joined, they would read as the single escape \xfeb.
    const Case cases[] = {
        {"ascii", "LIST.XJB", "LIST.XJB"},
        {"accented", "caf\xc3\xa9.XJB", "caf\x82.XJB"},
        {"box drawing", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xc9\xcd\xbb"},
        {"greek beta for sharp s", "\xce\xb2", "\xe1"},
        {"outside cp437, three and four bytes", "\xe2\x82\xac \xf0\x9f\x98\x80.JBK", "? ?.JBK"},
        {"invalid bytes",
         "a\xff\xfe"
         "b",
         "a??b"},
        {"lead without its continuation",
         "\xc3("
         "x",
         "?(x"},
        {"cut short at the end", "ab\xe2\x82", "ab??"},
        {"overlong form", "\xc0\xae", "??"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"controls stay bytes", "a\rb\x1b", "a\rb\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cells_of(c.name), c.cells);
    }
}

// The mapping is not a mirror of the display one: beta and sharp s share cell E1 on the screen,
// but a typed E1 comes back as sharp s, C3 9F.
TEST_F(Utf8Text, TypedNamesBecomeUtf8) {
    struct Case {
        const char* typed; // CP437, as the keyboard gives it
        const char* name;
    };
    const Case cases[] = {
        {"LIST.XJB", "LIST.XJB"},
        {"caf\x82.XJB", "caf\xc3\xa9.XJB"},
        {"\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
        {"\xe1\xff", "\xc3\x9f\xc2\xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NameEntry out{};
        ASSERT_TRUE(name_from_typed(c.typed, out));
        EXPECT_STREQ(out.data(), c.name);
    }
}

TEST_F(Utf8Text, LinesFromTheCommandLineBecomeCp437OrTellTheirFault) {
    // Named rather than built in the table, because its case keeps only the pointer from c_str().
    const std::string too_long(LINE_TEXT_MAX + 1, 'A');
    struct Case {
        const char* what;
        const char* text;
        LineTextError error;
        std::string bytes;
        // Byte offsets into the UTF-8 text, the end exclusive: in "A" plus the euro sign the fault
        // runs from 1 to 4.
        std::size_t at = 0;
        std::size_t at_end = 0;
    };
    const Case cases[] = {
        {"ascii", "C:\\WORK", LineTextError::None, "C:\\WORK"},
        {"accented", "C:\\CAF\xc3\x89", LineTextError::None, "C:\\CAF\x90"},
        {"box drawing", "\xe2\x95\x94", LineTextError::None, "\xc9"},
        {"a character cp437 lacks", "A\xe2\x82\xac", LineTextError::NotInCodePage, "", 1, 4},
        {"invalid utf-8", "AB\xff", LineTextError::NotACharacter, "", 2, 3},
        {"too long", too_long.c_str(), LineTextError::TooLong, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineFromLocale line = line_from_locale(c.text);
        EXPECT_EQ(line.error, c.error);
        // Read up to the first NUL, so a refused line must leave an empty string here.
        EXPECT_EQ(std::string(line.bytes.data()), c.bytes);
        if (c.error == LineTextError::NotInCodePage || c.error == LineTextError::NotACharacter) {
            EXPECT_EQ(line.at, c.at);
            EXPECT_EQ(line.at_end, c.at_end);
        }
    }
}

TEST_F(Utf8Text, LinesOfAFileArePrintedAsUtf8AndControlsEscaped) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const std::string line = "CAF\x90 \xc9\xcd \x01\x7f";
    put_line_in_locale(out, line.data(), line.size());
    // A stream open for update needs a reposition between writing and reading.
    std::rewind(out);
    char printed[64] = {};
    const std::size_t n = std::fread(printed, 1, sizeof printed - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(printed, n), "CAF\xc3\x89 \xe2\x95\x94\xe2\x95\x90 \\x01\\x7f");
}

TEST_F(Utf8Text, EscapedNamesKeepTheirUtf8) {
    char out[64];
    // The two bytes of the accented letter pass through, while the escape byte 1B becomes the four
    // characters \x1b, leaving "[2J" as plain text.
    escape_name("caf\xc3\xa9\x1b[2J.XJB", locale_is_utf8(), out, sizeof out);
    EXPECT_STREQ(out, "caf\xc3\xa9\\x1b[2J.XJB");
}

} // namespace

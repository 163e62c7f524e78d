// File names of every kind through every screen that shows one: the listing, the confirmation,
// the editor's header and the save prompt, in a UTF-8 locale. Each name is shown as its glyphs,
// one cell a character, cut with a '»' where it would pass column 80 (or, in the listing, its
// column), and never acts on the rest of the screen; the file is opened and saved by its real
// bytes.
#include "support/scoped_locale.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <iostream>

namespace {

struct NameCase {
    const char* what;
    std::string file;  // the name on disk
    std::string shown; // its cells, whole
};

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const NameCase NAMES[] = {
    {"ascii", "PLAIN.XJB", "PLAIN.XJB"},
    {"utf8 letters", "caf\xc3\xa9.XJB", "caf\x82.XJB"},
    {"capital umlaut",
     "\xc3\x9c"
     "ber.XJB",
     "\x9a"
     "ber.XJB"},
    {"outside cp437", "\xe2\x82\xac\xe6\x97\xa5.XJB", "??.XJB"},
    {"invalid utf8", "bad\xff\xc3.XJB", "bad??.XJB"},
    {"control bytes", "a\rb\nc\x1b[2J\b\a.XJB", "a\rb\nc\x1b[2J\b\a.XJB"},
    {"200 characters", repeated("N", 196) + ".XJB", repeated("N", 196) + ".XJB"},
    {"124 accented", repeated("\xc3\xa9", 120) + ".XJB", repeated("\x82", 120) + ".XJB"},
};

std::string pad(int columns) {
    return std::string(static_cast<std::size_t>(columns - 1), ' ');
}

// The name's cells in a place of width cells.
std::string cut(const std::string& shown, std::size_t width) {
    return shown.size() <= width ? shown : shown.substr(0, width - 1) + "\xaf";
}

// The name's cells in a column of the listing, width cells: a longer name keeps its start and
// its end around the mark.
std::string cut_keeping_ends(const std::string& shown, std::size_t width) {
    const std::size_t end = (width - 1) / 2;
    return shown.size() <= width
               ? shown
               : shown.substr(0, width - 1 - end) + "\xaf" + shown.substr(shown.size() - end);
}

const char* const ORIGINAL = "A\r\nB\r\n";
const std::string CONFIRM = "20\r";
const std::string EDIT = CONFIRM + "\r";
const std::string SAVE_PROMPT = EDIT + "1\rX\r\r";

// Every row but the name's must be as a plain name leaves it.
void expect_rows_as_plain(const ProgramRun& run, const ProgramRun& plain,
                          std::initializer_list<int> name_rows) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        if (std::find(name_rows.begin(), name_rows.end(), row) != name_rows.end()) {
            continue;
        }
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(row_text(run.screen, row), row_text(plain.screen, row));
        EXPECT_EQ(attr_picture(run.screen)[static_cast<std::size_t>(row - 1)],
                  attr_picture(plain.screen)[static_cast<std::size_t>(row - 1)]);
    }
}

class Names : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(utf8.ok()); }
    // A run in a directory whose only exclude list has this name.
    static ProgramRun run_with(const NameCase& name, const std::string& keys) {
        TempDir dir;
        dir.write(name.file, ORIGINAL);
        return run_program(keys);
    }
    ScopedLocale utf8{"C.UTF-8"};
};

TEST_F(Names, TheListingAndTheConfirmation) {
    const ProgramRun plain = run_with(NAMES[0], CONFIRM);
    for (const NameCase& name : NAMES) {
        SCOPED_TRACE(name.what);
        const ProgramRun r = run_with(name, CONFIRM);
        ASSERT_FALSE(r.ended);
        EXPECT_EQ(row_text(r.screen, 5), pad(7) + "0  " + cut_keeping_ends(name.shown, 13));
        EXPECT_EQ(row_text(r.screen, 23), pad(20) + "Your Choice was: " + cut(name.shown, 44));
        EXPECT_EQ(attrs_at(r.screen, 10, 5, 71), std::string(71, 'N'));
        EXPECT_EQ(attrs_at(r.screen, 20, 23, 61), std::string(61, 'N'));
        expect_rows_as_plain(r, plain, {5, 23});
        EXPECT_EQ(r.screen.pending_bells, 0);
    }
}

TEST_F(Names, TheEditorsHeaderAndTheFileOpenedByItsRealName) {
    const ProgramRun plain = run_with(NAMES[0], EDIT);
    for (const NameCase& name : NAMES) {
        SCOPED_TRACE(name.what);
        const ProgramRun r = run_with(name, EDIT);
        EXPECT_EQ(row_text(r.screen, 1), pad(30) + "Editing the File " + cut(name.shown, 34));
        const std::size_t header = 17 + cut(name.shown, 34).size();
        EXPECT_EQ(attrs_at(r.screen, 30, 1, static_cast<int>(header)), std::string(header, 'H'));
        EXPECT_EQ(row_text(r.screen, 3), pad(10) + "Ln# 1  A");
        expect_rows_as_plain(r, plain, {1});
        EXPECT_EQ(r.screen.column, plain.screen.column);
        EXPECT_EQ(r.screen.row, plain.screen.row);
    }
}

TEST_F(Names, TheSavePromptKeepsItsAnswersAndSavesUnderTheRealName) {
    const ProgramRun plain = run_with(NAMES[0], SAVE_PROMPT);
    for (const NameCase& name : NAMES) {
        SCOPED_TRACE(name.what);
        const ProgramRun r = run_with(name, SAVE_PROMPT);
        const std::string on_row_14 = cut(name.shown, 25);
        EXPECT_EQ(row_text(r.screen, 12),
                  pad(10) + "You've Made Changes to the File " + cut(name.shown, 39));
        EXPECT_EQ(row_text(r.screen, 14),
                  pad(10) + "Save the File as  " + on_row_14 + " Y)es A)bort C)hange Name:");
        EXPECT_EQ(attrs_at(r.screen, 27, 14, static_cast<int>(on_row_14.size()) + 4),
                  std::string(on_row_14.size() + 2, 'H') + "AA");
        EXPECT_EQ(r.screen.column, 55 + static_cast<int>(on_row_14.size()));
        EXPECT_EQ(r.screen.row, 14);
        expect_rows_as_plain(r, plain, {12, 14});

        const ProgramRun change = run_with(name, SAVE_PROMPT + "c");
        EXPECT_EQ(row_text(change.screen, 18), pad(10) + "Change " + cut(name.shown, 46) + " to:");
        EXPECT_EQ(change.screen.column, 22 + static_cast<int>(cut(name.shown, 46).size()));
        EXPECT_EQ(change.screen.row, 18);

        TempDir dir;
        dir.write(name.file, ORIGINAL);
        const ProgramRun saved = run_program(SAVE_PROMPT + "y");
        EXPECT_TRUE(saved.ended);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{name.file});
        EXPECT_EQ(dir.read(name.file), "X\r\nB\r\n");
    }
}

TEST_F(Names, ALongNameInTheSaveErrorGivesWayToTheReason) {
    TempDir dir;
    const NameCase& name = NAMES[6];
    dir.write(name.file, ORIGINAL);
    std::filesystem::permissions(name.file, std::filesystem::perms::owner_read);
    const ProgramRun r = run_program(SAVE_PROMPT + "y");
    ASSERT_FALSE(r.ended);
    const std::string message =
        " CANNOT SAVE '" + cut(name.shown, 19) + "': THE FILE IS READ-ONLY, PRESS A KEY ";
    ASSERT_EQ(message.size(), 71u);
    EXPECT_EQ(text_at(r.screen, 10, 20, 71), message);
    EXPECT_EQ(row_text(r.screen, 21), "");
}

// A name typed after C, in CP437 as the keyboard gives it, names the file in the locale's set.
struct TypedCase {
    const char* what;
    const char* locale; // nullptr: the built ISO-8859-1 one
    std::string typed;
    std::string file; // the file it makes; empty: refused
};

TEST(TypedNames, MakeTheFileInTheLocalesSetOrAreRefused) {
    const TypedCase cases[] = {
        {"utf8", "C.UTF-8", "n\x82.XJB", "n\xc3\xa9.XJB"},
        {"utf8 sharp s and box", "C.UTF-8", "\xe1\xcd.XJB", "\xc3\x9f\xe2\x95\x90.XJB"},
        {"latin1", nullptr, "n\x82.XJB", "n\xe9.XJB"},
        {"latin1 lacks the shade", nullptr, "nnnnnnn\xb0.XJB", ""}, // 12: the message still fits
        {"ascii only", "C", "n\x82.XJB", ""},
        {"ascii", "C", "NEW.XJB", "NEW.XJB"},
    };
    std::string reason;
    const std::string latin1 = latin1_locale(reason);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.locale == nullptr && latin1.empty()) {
            std::cout << "skipped " << c.what << ": no ISO-8859-1 locale: " << reason << "\n";
            continue;
        }
        ScopedLocale locale(c.locale != nullptr ? c.locale : latin1.c_str());
        ASSERT_TRUE(locale.ok());
        TempDir dir;
        dir.write("LIST.XJB", ORIGINAL);
        const ProgramRun r = run_program(SAVE_PROMPT + "c" + c.typed + "\r");
        if (!c.file.empty()) {
            EXPECT_TRUE(r.ended);
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"LIST.XJB", c.file}));
            EXPECT_EQ(dir.read(c.file), "X\r\nB\r\n");
            continue;
        }
        ASSERT_FALSE(r.ended);
        const std::string message =
            " CANNOT SAVE '" + c.typed + "': THE LOCALE LACKS A CHARACTER, PRESS A KEY ";
        EXPECT_EQ(text_at(r.screen, 10, 20, static_cast<int>(message.size())), message);
        EXPECT_EQ(attrs_at(r.screen, 10, 20, static_cast<int>(message.size())),
                  std::string(message.size(), 'A'));
        EXPECT_EQ(row_text(r.screen, 21), "");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"LIST.XJB"});
        // A key brings the answers back, and the name can be typed again.
        const ProgramRun again = run_program(SAVE_PROMPT + "c" + c.typed + "\r x");
        EXPECT_EQ(row_text(again.screen, 14),
                  pad(10) + "Save the File as  LIST.XJB Y)es A)bort C)hange Name:");
        EXPECT_EQ(row_text(again.screen, 20), "");
        const ProgramRun other = run_program(SAVE_PROMPT + "c" + c.typed + "\r cOK.XJB\r");
        EXPECT_TRUE(other.ended);
        EXPECT_EQ(dir.read("OK.XJB"), "X\r\nB\r\n");
    }
}

} // namespace

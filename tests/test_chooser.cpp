/*
 * Drives the whole program with scripted key strings and checks the file chooser through the final
 * screen, its attributes and the edit state. The first key picks a kind of file at the main menu
 * (1 lists .dft, 2 .xjb, 3 .jbk), and the keys after it go to the chooser and whatever follows it.
 * The files come from a TempDir that has to exist before the run, since the chooser reads the
 * current directory. Screen columns and rows count from 1, and entry n of a listing stands at
 * column 7 + 17 * (n / 15), row 5 + n % 15.
 */
#include "screens/choose_file.hpp"
#include "screens/main_menu.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The name the listing numbers so, as the table holds it.
std::string name_at_index(const EditState& state, int number) {
    // Building the string from data() stops at the first NUL, so only the name itself is compared,
    // not the rest of its entry. The number must be one the listing gave out.
    return state.name_table[static_cast<std::size_t>(number)].data();
}

// Three files match key 2. The .jbk file and the directory named like a match are there to be left
// out, so a listing of exactly three proves both filters.
class Chooser : public testing::Test {
  protected:
    void SetUp() override {
        dir.write("first.xjb", "F\r\n");
        dir.write("second.XJB", "S\r\n");
        dir.write("third.xjb", "T\r\n");
        dir.write("other.jbk", "O\r\n");
        // The relative path lands beside the files above because the temporary directory is the
        // current one. ASSERT stops the test if the directory can't be made, as the filter check
        // would then prove nothing.
        ASSERT_EQ(mkdir("folder.xjb", 0755), 0);
    }
    static std::string name_at(const ProgramRun& run, int number) {
        return name_at_index(*run.state, number);
    }
    // googletest builds a new fixture for each test, so the files are written afresh every time.
    TempDir dir;
};

TEST_F(Chooser, ListsTheKindsFilesNumberedFromZeroAndPrompts) {
    const ProgramRun run = run_program("2");
    // The keys have run out while the program still waits for one, so the screen is the prompt as
    // the user would see it.
    ASSERT_FALSE(run.ended);
    EXPECT_EQ(run.state->names_found, 3);
    EXPECT_EQ(run.state->last_number, 2);
    std::vector<std::string> listed;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text_at(run.screen, 7, 5 + i, 3), std::to_string(i) + "  ");
        EXPECT_EQ(attrs_at(run.screen, 7, 5 + i, 4), "ANNN");
        // The name starts at column 10, three cells after its number, hence substr(9).
        listed.push_back(row_text(run.screen, 5 + i).substr(9));
        EXPECT_EQ(listed.back(), name_at(run, i));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"first.xjb", "second.XJB", "third.xjb"}));
    EXPECT_EQ(row_text(run.screen, 8), "");
    EXPECT_EQ(row_text(run.screen, 22), std::string(19, ' ') + "Please Choose One:");
    // The highlight covers the 18 characters of the prompt and the blank after it, columns 20 to
    // 38. The cursor then waits at column 39, in normal attribute.
    EXPECT_EQ(attrs_at(run.screen, 20, 22, 20), std::string(19, 'H') + "N");
    EXPECT_EQ(run.screen.cursor_shape, CURSOR_NORMAL);
    EXPECT_EQ(run.screen.column, 39);
    EXPECT_EQ(run.screen.row, 22);
}

// Runs the program once per entry, with Enter added after the typed text. Numbers 0 to 2 exist, so
// 3 is the first one too high.
TEST_F(Chooser, ChoiceRules) {
    struct Case {
        std::string typed;
        int chosen; // -1: refused
    };
    // Text is read leniently: leading blanks and a plus sign are accepted, and "a" counts as 0. An
    // empty entry is refused instead of counting as 0. Escape after a first character doesn't
    // abort: "1", Escape, Enter still chooses 1.
    for (const Case& c :
         {Case{"2", 2}, Case{"0", 0}, Case{"a", 0}, Case{" 1", 1}, Case{"+1", 1}, Case{"1\x1b", 1},
          Case{"3", -1}, Case{"", -1}, Case{"-1", -1}, Case{"99", -1}}) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        const ProgramRun run = run_program("2" + c.typed + "\r");
        ASSERT_FALSE(run.ended);
        if (c.chosen < 0) {
            EXPECT_EQ(text_at(run.screen, 25, 22, 33), " NOT A VALID CHOICE, PRESS A KEY ");
            EXPECT_EQ(attrs_at(run.screen, 25, 22, 33), std::string(33, 'T'));
            EXPECT_EQ(text_at(run.screen, 32, 23, 17), " Escape to Abort ");
            EXPECT_EQ(attrs_at(run.screen, 32, 23, 17), std::string(17, 'A'));
            EXPECT_EQ(text_at(run.screen, 20, 22, 5), "     "); // the prompt was wiped
            EXPECT_EQ(run.screen.cursor_shape, CURSOR_HIDDEN);
            continue;
        }
        EXPECT_EQ(run.state->chosen_number, c.chosen);
        EXPECT_EQ(row_text(run.screen, 23),
                  std::string(19, ' ') + "Your Choice was: " + name_at(run, c.chosen));
        EXPECT_EQ(text_at(run.screen, 20, 24, 40), "Press Enter to Continue, ESCape to Abort");
        EXPECT_EQ(attrs_at(run.screen, 20, 24, 41), std::string(40, 'H') + "N");
        EXPECT_EQ(run.screen.cursor_shape, CURSOR_HIDDEN);
    }
}

TEST_F(Chooser, AKeyAtTheRefusalReturnsToThePromptAndEscapeThereEndsTheProgram) {
    // 7 is out of range, so the first key after Enter only dismisses the refusal. The x must not
    // show up at the prompt, and in the next run the 1 after it is read as a new choice.
    const ProgramRun again = run_program("27\rx");
    ASSERT_FALSE(again.ended);
    EXPECT_EQ(row_text(again.screen, 22), std::string(19, ' ') + "Please Choose One:");
    EXPECT_EQ(row_text(again.screen, 23), "");
    EXPECT_EQ(again.screen.cursor_shape, CURSOR_NORMAL);

    const ProgramRun then_valid = run_program("27\rx1\r");
    EXPECT_EQ(then_valid.state->chosen_number, 1);

    // An extended key returns to the prompt and its scan code arrives there as a typed character.
    const ProgramRun extended = run_program(std::string("2\r\0\x3b", 4));
    EXPECT_EQ(text_at(extended.screen, 20, 22, 20), "Please Choose One: ;");

    const ProgramRun ended = run_program("27\r\x1b");
    ASSERT_TRUE(ended.ended);
    // Escape at the refusal sets this flag, while Escape as the first key of the prompt leaves it
    // false, as the next test checks. Both end with exit code 0 and an empty screen.
    EXPECT_TRUE(ended.ended_inside);
    EXPECT_EQ(ended.exit_code, 0);
    EXPECT_EQ(screen_picture(ended.screen), std::vector<std::string>(25, ""));
    EXPECT_EQ(attr_picture(ended.screen), std::vector<std::string>(25, std::string(80, 'N')));
    EXPECT_EQ(ended.screen.cursor_shape, CURSOR_NORMAL);
}

TEST_F(Chooser, EscapeFirstAbortsAndTheProgramEnds) {
    const ProgramRun run = run_program("2\x1b\r");
    ASSERT_TRUE(run.ended);
    EXPECT_FALSE(run.ended_inside);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(screen_picture(run.screen), std::vector<std::string>(25, ""));
}

TEST_F(Chooser, ConfirmationEscapeAbortsAndAnyOtherKeyStartsTheEditor) {
    const ProgramRun aborted = run_program("20\r\x1b");
    ASSERT_TRUE(aborted.ended);
    // No key is left over, so the Escape was the key that ended the run.
    EXPECT_EQ(aborted.keys_left, 0u);

    for (const std::string& key : {std::string("\r"), std::string("n"), std::string(" ")}) {
        const ProgramRun editing = run_program("20\r" + key);
        ASSERT_FALSE(editing.ended);
        EXPECT_EQ(text_at(editing.screen, 30, 1, 17), "Editing the File ");
        EXPECT_TRUE(row_has(editing.screen, 20, "Replace Which Line #: "));
    }
    // An extended key starts it too; its scan code is the first thing the line prompt reads.
    const ProgramRun extended = run_program(std::string("20\r\0\x3b", 5));
    EXPECT_EQ(text_at(extended.screen, 25, 20, 23), "Replace Which Line #: ;");
}

TEST(ChooserNoFiles, SaysSoAndTheProgramEndsAfterAKey) {
    TempDir dir;
    // A file of another kind is present, so the message depends on the chosen kind and not on an
    // empty directory.
    dir.write("a.xjb", "x");
    const ProgramRun waiting = run_program("3");
    ASSERT_FALSE(waiting.ended);
    EXPECT_EQ(row_text(waiting.screen, 10),
              std::string(15, ' ') + "NO 'Include' FILES FOUND IN THE CURRENT DIRECTORY");
    EXPECT_EQ(attrs_at(waiting.screen, 16, 10, 50), std::string(49, 'H') + "N");
    EXPECT_EQ(waiting.screen.cursor_shape, CURSOR_HIDDEN);
    const ProgramRun ended = run_program("3k");
    EXPECT_TRUE(ended.ended);
}

TEST(ChooserMany, SixtyOneFilesListTheFirstSixtyInFourColumnsOfFifteen) {
    TempDir dir;
    // Written from last to first, so the expected order can't come from the order of creation.
    // Starting at 100 keeps the digits equally long, so name order equals number order and
    // f160.dft is the one that doesn't fit.
    for (int i = 60; i >= 0; --i) {
        dir.write("f" + std::to_string(100 + i) + ".dft", "x\r\n");
    }
    const ProgramRun run = run_program("1");
    EXPECT_EQ(run.state->names_found, 60);
    EXPECT_EQ(run.state->last_number, 59);
    struct Spot {
        int number, column, row;
    };
    // First and last cells of columns: 14 ends the first at row 19, 15 starts the second at column
    // 24, and 59 ends the fourth at column 58, row 19.
    for (const Spot& s : {Spot{0, 7, 5}, Spot{14, 7, 19}, Spot{15, 24, 5}, Spot{30, 41, 5},
                          Spot{45, 58, 5}, Spot{59, 58, 19}}) {
        EXPECT_EQ(text_at(run.screen, s.column, s.row, 2),
                  std::to_string(s.number).append(s.number < 10 ? " " : ""));
        EXPECT_EQ(text_at(run.screen, s.column + 3, s.row, 8), name_at_index(*run.state, s.number));
        EXPECT_EQ(name_at_index(*run.state, s.number),
                  "f" + std::to_string(100 + s.number) + ".dft");
    }
    EXPECT_EQ(row_text(run.screen, 20), "");
    // Menu key 1, then 60: the sixty-first file exists on disk but has no number, so it can't be
    // chosen.
    const ProgramRun refused = run_program("160\r");
    EXPECT_TRUE(row_has(refused.screen, 22, "NOT A VALID CHOICE"));
    const ProgramRun last = run_program("159\r");
    EXPECT_TRUE(row_has(last.screen, 23,
                        std::string("Your Choice was: ") + name_at_index(*last.state, 59)));
}

TEST(ChooserLongNames, KeepTheirStartAndEndAroundAMarkAndOpenWhole) {
    TempDir dir;
    const std::string long_name = "a-very-long-settings-name.xjb";
    dir.write(long_name, "LONG ; comment\r\n");
    dir.write("b.xjb", "B\r\n");
    const ProgramRun listing = run_program("2");
    // A shortened name fills 13 cells: six characters, the mark, then the last six. The 14th cell
    // stays blank, just before the next column's number at column 24.
    EXPECT_EQ(text_at(listing.screen, 10, 5, 14), "a-very\xafme.xjb ");
    const ProgramRun confirm = run_program("20\r");
    EXPECT_EQ(row_text(confirm.screen, 23), std::string(19, ' ') + "Your Choice was: " + long_name);
    const ProgramRun editing = run_program("20\r\r");
    EXPECT_EQ(row_text(editing.screen, 1), std::string(29, ' ') + "Editing the File " + long_name);
    // The line can only appear if the file was opened under its full name, not the shortened one
    // on screen. The text from the semicolon on isn't shown in this row.
    EXPECT_EQ(row_text(editing.screen, 3), "         Ln# 1  LONG");
}

// Names in name order as DIR /ON gives it, whatever the directory's order: letters' case
// ignored, the name before its extension first. Names that differ near their end stay apart,
// in the cells up to the next column's number, and in the last column up to the row's end.
TEST(ChooserOrder, NamesInNameOrderAndLongNamesApart) {
    TempDir dir;
    for (const int i :
         {20, 15, 4, 0, 17, 9, 23, 1, 12, 6, 19, 3, 14, 22, 8, 11, 2, 18, 5, 21, 10, 16, 7, 13}) {
        dir.write((i < 10 ? "J0" : "J") + std::to_string(i) + ".XJB", "x\r\n");
    }
    const ProgramRun jobs = run_program("2");
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        const int column = i < 15 ? 7 : 24;
        const int row = 5 + i % 15;
        // Number and gap together take three cells, so one blank fewer follows a two-digit number
        // and the names stay aligned.
        EXPECT_EQ(text_at(jobs.screen, column, row, 10),
                  std::to_string(i) + (i < 10 ? "  J0" : " J") + std::to_string(i) + ".XJB");
    }

    // The newer directory takes over as the current one, so the J files don't appear in the next
    // listing.
    TempDir other;
    for (const char* name : {"server-nightly-b.xjb", "b.XJB", "A-B.xjb", "SERVER-NIGHTLY-A.XJB",
                             "a.XJB", "Ab.xjb", "_x.XJB"}) {
        other.write(name, "x\r\n");
    }
    const ProgramRun mixed = run_program("2");
    // a.XJB precedes A-B.xjb because "a" is compared without its extension; as whole strings the
    // hyphen would sort before the dot. _x.XJB comes last because the underscore sorts after
    // capital letters, though before small ones, so case is folded upwards. The two server names
    // differ only in their last letter, which the kept ending still shows.
    const std::vector<std::string> expected = {
        "a.XJB", "A-B.xjb", "Ab.xjb", "b.XJB", "SERVER\xaf-A.XJB", "server\xaf-b.xjb", "_x.XJB"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(row_text(mixed.screen, 5 + static_cast<int>(i)).substr(9), expected[i]);
    }
    // Typed by its number, the long name opens whole.
    const ProgramRun confirm = run_program("25\r");
    EXPECT_TRUE(row_has(confirm.screen, 23, "Your Choice was: server-nightly-b.xjb"));
}

TEST(ChooserOrder, TheLastColumnUsesTheCellsUpToTheRowsEnd) {
    TempDir dir;
    for (int i = 0; i < 45; ++i) {
        dir.write("A" + std::to_string(10 + i) + ".JBK", "x\r\n");
    }
    // Sorts after the 45 A names, so it gets number 45, the first entry of the fourth column.
    dir.write("B-SERVER-NIGHTLY-WEEKLY-MONTHLY.JBK", "x\r\n");
    const ProgramRun run = run_program("3");
    EXPECT_EQ(text_at(run.screen, 27, 5, 14), "A25.JBK       ");
    // Here the name may run from column 61 to 80, which is 20 cells: ten characters, the mark,
    // then the last nine.
    EXPECT_EQ(row_text(run.screen, 5).substr(57), "45 B-SERVER-N\xafNTHLY.JBK");
}

} // namespace

namespace {

// Working in a directory other than the one it started in, the chooser says which, above the
// listing and above the no-files message; their rows and texts stay as they are.
TEST(ChooserDirectory, SaysWhichDirectoryItListsWhenItIsAnother) {
    TempDir dir;
    dir.write("one.xjb", "A\r\n");
    // Sets the directory before the main menu starts, as run_program offers no way to do so. Only
    // the text shown changes: the files still come from the temporary directory. strcpy checks no
    // length, so the path and its NUL must fit the field.
    const auto run_in = [](const std::string& keys, const char* directory) {
        return run_entry(keys, [directory](Console& con, EditState& state) {
            std::strcpy(state.listed_directory.data(), directory);
            return main_menu(con, state);
        });
    };
    const ProgramRun plain = run_program("2");
    const ProgramRun told = run_in("2", "/srv/zib/sets");
    EXPECT_EQ(row_text(told.screen, 3), std::string(9, ' ') + "Files in /srv/zib/sets");
    EXPECT_EQ(attrs_at(told.screen, 10, 3, 2), "NN");
    // Compares everything below the directory line with a plain run, so the extra line may not
    // shift or alter the listing or prompt.
    for (int row = 4; row <= 25; ++row) {
        EXPECT_EQ(row_text(told.screen, row), row_text(plain.screen, row)) << row;
    }
    EXPECT_EQ(row_text(plain.screen, 3), "");
    const ProgramRun none = run_in("3", "/srv/zib/sets");
    EXPECT_EQ(row_text(none.screen, 3), std::string(9, ' ') + "Files in /srv/zib/sets");
    EXPECT_TRUE(row_has(none.screen, 10, "NO 'Include' FILES FOUND IN THE CURRENT DIRECTORY"));
    // A long path keeps its start and its end, within the row.
    const std::string deep = "/" + std::string(100, 'p') + "/end";
    const std::string row = row_text(run_in("2", deep.c_str()).screen, 3);
    // The path has 105 characters and can't fit after column 10. A length of 80 means the row is
    // filled to its last cell, and the ending shows that the cut was made further in.
    EXPECT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(row.size() - 4), "/end");
}

} // namespace

/*
 * Drives the line editor with scripted keys and checks the screen, the edit state and the file on
 * disk. Some tests go through the menu to the one file in a temporary directory, some start at the
 * editor with a named file, and the last ones call the editor's or the loader's function directly.
 * When the keys run out, the program stops where it waits, and the test looks at that screen. Each
 * run starts afresh, so a save is often tested by repeating the keys with the answer added.
 */
#include "files/read_bound.hpp"
#include "screens/edit_list_file.hpp"
#include "screens/edit_named_file.hpp"
#include "screens/load_list_file.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Menu key for the kind, the only file chosen and confirmed: the editor's first screen follows.
std::string open_only_file(char kind_key) {
    return std::string(1, kind_key) + "0\r\r";
}

// Columns count from 1, so text at column 30 has 29 blanks before it; columns must be at least 1.
std::string pad(int columns) {
    return std::string(static_cast<std::size_t>(columns - 1), ' ');
}

class ListEditor : public testing::Test {
  protected:
    void SetUp() override { dir.write("list.xjb", "A\r\nB ; the second\r\nC\r\n"); }
    ProgramRun run(const std::string& keys) { return run_program(open_only_file('2') + keys); }
    TempDir dir;
};

TEST_F(ListEditor, ShowsTheNumberedLinesTheHintAndThePrompt) {
    const ProgramRun r = run("");
    ASSERT_FALSE(r.ended);
    EXPECT_EQ(row_text(r.screen, 1), pad(30) + "Editing the File list.xjb");
    // The title is 25 characters long and 26 cells are read, so the last one shows that the
    // highlight stops with the text.
    EXPECT_EQ(attrs_at(r.screen, 30, 1, 26), std::string(25, 'H') + "N");
    EXPECT_EQ(row_text(r.screen, 3), pad(10) + "Ln# 1  A");
    // The text after the ; and the blank before it are not kept on loading, which is why a later
    // save writes B alone.
    EXPECT_EQ(row_text(r.screen, 4), pad(10) + "Ln# 2  B");
    EXPECT_EQ(row_text(r.screen, 5), pad(10) + "Ln# 3  C");
    EXPECT_EQ(attrs_at(r.screen, 10, 3, 8), "HHHHHNNN");
    EXPECT_EQ(row_text(r.screen, 6), "");
    EXPECT_EQ(row_text(r.screen, 20), pad(25) + "Replace Which Line #:");
    EXPECT_EQ(row_text(r.screen, 22), pad(25) + "To Add a New Line, Press 4");
    EXPECT_EQ(attrs_at(r.screen, 25, 22, 26), std::string(26, 'N'));
    EXPECT_EQ(r.state->line_count, 3);
    EXPECT_EQ(r.screen.cursor_shape, CURSOR_NORMAL);
    // The prompt's 21 characters fill columns 25 to 45 and a blank follows, so typing starts at
    // 47.
    EXPECT_EQ(r.screen.column, 47);
    EXPECT_EQ(r.screen.row, 20);
}

TEST_F(ListEditor, ReplacingShowsTheOldLineAndAsksForTheNew) {
    const ProgramRun r = run("2\r");
    EXPECT_EQ(row_text(r.screen, 12), pad(18) + "Press the Space Bar + Enter for a Blank Line");
    EXPECT_EQ(attrs_at(r.screen, 18, 12, 45), std::string(44, 'H') + "N");
    EXPECT_EQ(row_text(r.screen, 18), pad(10) + "Old Line: B");
    EXPECT_EQ(row_text(r.screen, 20), pad(10) + "New Line:");
    EXPECT_EQ(r.screen.column, 20);
    EXPECT_EQ(row_text(r.screen, 22), pad(25) + "To Add a New Line, Press 4");
}

// Each case ends editing with an empty line number. Then the program either ends, if nothing was
// stored, or asks to save; for those a second run repeats the keys and adds y.
TEST_F(ListEditor, LineCommandsAndWhatASaveThenWrites) {
    struct Case {
        const char* name;
        std::string keys; // after the first edit screen, up to the end of editing
        bool prompt;      // whether ending editing shows the save prompt
        std::string saved;
    };
    const Case cases[] = {
        {"replace", "2\rX\r\r", true, "A\r\nX\r\nC\r\n"},
        {"blank", "2\r \r\r", true, "A\r\n\r\nC\r\n"},
        {"space_then_text", "2\r text\r\r", true, "A\r\n\r\ntext\r\nC\r\n"},
        {"empty_input_keeps", "2\r\r\r", false, ""},
        {"same_text_is_a_change", "2\rB\r\r", true, "A\r\nB\r\nC\r\n"},
        {"add_next", "4\ryD E\r\r", true, "A\r\nB\r\nC\r\nD E\r\n"},
        {"add_far", "9\rY new\r\r", true, "A\r\nB\r\nC\r\n new\r\n"},
        {"zero_asks_to_add", "0\ryZ\r\r", true, "A\r\nB\r\nC\r\nZ\r\n"},
        {"negative_asks_to_add", "-1\ryZ\r\r", true, "A\r\nB\r\nC\r\nZ\r\n"},
        {"letters_ask_to_add", "q\ryZ\r\r", true, "A\r\nB\r\nC\r\nZ\r\n"},
        {"add_declined", "4\rn\r", false, ""},
        {"add_empty", "4\ry\r\r", false, ""},
        {"two_edits", "1\r1\r4\ry4\r3\r \r\r", true, "1\r\nB\r\n\r\n4\r\n"},
        // A typed Ctrl-Z ends the input as Enter does: the line stops there, and the keys after
        // it answer the line-number prompt.
        {"ctrl_z_ends_the_line",
         "1\rab\x1a"
         "3\rZ\r\r",
         true, "ab\r\nB\r\nZ\r\n"},
        {"ctrl_z_ends_an_added_line",
         "4\ryD\x1a"
         "\r",
         true, "A\r\nB\r\nC\r\nD\r\n"},
        {"ctrl_z_alone_changes_nothing", "2\r\x1a\r", false, ""},
        {"ctrl_j_typed", "1\ra\nb\r\r", true, "a\r\nb\r\nB\r\nC\r\n"},
        // Escape abandons the new text at once: the line stays, the next keys are line numbers.
        {"escape_keeps_the_line", "2\rX\x1b\r", false, ""},
        {"escape_first_keeps_the_line", "2\r\x1b\r", false, ""},
        {"escape_adds_nothing", "4\ryD\x1b\r", false, ""},
        {"escape_then_a_line_number",
         "2\rX\x1b"
         "1\rZ\r\r",
         true, "Z\r\nB\r\nC\r\n"},
        {"escape_after_a_change_keeps_it", "1\rZ\r2\rX\x1b\r", true, "Z\r\nB\r\nC\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that saved has changed the file, so it is written anew each time.
        dir.write("list.xjb", "A\r\nB ; the second\r\nC\r\n");
        const ProgramRun at_end = run(c.keys);
        if (!c.prompt) {
            // Nothing stored: ending editing ends the program without asking.
            EXPECT_TRUE(at_end.ended);
            EXPECT_EQ(at_end.keys_left, 0u);
            EXPECT_EQ(dir.read("list.xjb"), "A\r\nB ; the second\r\nC\r\n");
            continue;
        }
        ASSERT_FALSE(at_end.ended);
        EXPECT_TRUE(row_has(at_end.screen, 12, "You've Made Changes to the File list.xjb"));
        // The first run stopped at the question and saved nothing, so this one starts from the
        // same file.
        const ProgramRun saved = run(c.keys + "y");
        EXPECT_TRUE(saved.ended);
        EXPECT_EQ(saved.keys_left, 0u);
        EXPECT_EQ(dir.read("list.xjb"), c.saved);
    }
}

TEST_F(ListEditor, EscapeInANewLineBringsBackTheLineNumberPrompt) {
    const ProgramRun plain = run("");
    // The third script goes through the question about adding a line, so the wiped hint has to
    // come back as well.
    for (const std::string keys : {"2\rX\x1b", "2\r\x1b", "7\ryD\x1b"}) {
        const ProgramRun r = run(keys);
        ASSERT_FALSE(r.ended);
        EXPECT_EQ(screen_picture(r.screen), screen_picture(plain.screen));
        EXPECT_EQ(attr_picture(r.screen), attr_picture(plain.screen));
        EXPECT_EQ(r.screen.column, plain.screen.column);
        EXPECT_EQ(r.screen.row, plain.screen.row);
        EXPECT_EQ(r.state->line_table[1].data(), std::string("B"));
    }
}

TEST_F(ListEditor, TheAddQuestionAndTheNewLinePrompt) {
    const ProgramRun asked = run("7\r");
    EXPECT_EQ(row_text(asked.screen, 20), pad(25) + " NOT A VALID LINE NUMBER, ADD A LINE?  N/y");
    // The alert covers the 37 characters of the question and one blank after it; the choice N/y
    // stands in the normal attribute.
    EXPECT_EQ(attrs_at(asked.screen, 25, 20, 44), std::string(38, 'A') + std::string(6, 'N'));
    EXPECT_EQ(row_text(asked.screen, 22), ""); // the hint was wiped
    EXPECT_EQ(asked.screen.column, 68);
    const ProgramRun typing = run("7\ryNEW");
    EXPECT_EQ(row_text(typing.screen, 20), pad(10) + "New Line: NEW");
    const ProgramRun redrawn = run("7\ryNEW\r");
    EXPECT_EQ(row_text(redrawn.screen, 6), pad(10) + "Ln# 4  NEW");
    EXPECT_EQ(row_text(redrawn.screen, 22), pad(25) + "To Add a New Line, Press 5");
    EXPECT_EQ(redrawn.state->line_count, 4);
}

TEST(ListEditorShapes, ACommentLineHidesTheLinesAfterItUntilALineIsAdded) {
    TempDir dir;
    dir.write("c.jbk", "A\r\n;comment\r\nC\r\n");
    const ProgramRun first = run_program(open_only_file('3'));
    EXPECT_EQ(first.state->line_count, 1);
    EXPECT_EQ(row_text(first.screen, 4), "");
    EXPECT_EQ(row_text(first.screen, 22), pad(25) + "To Add a New Line, Press 2");
    const ProgramRun added = run_program(open_only_file('3') + "2\ryB\r");
    EXPECT_EQ(added.state->line_count, 3);
    EXPECT_EQ(row_text(added.screen, 5), pad(10) + "Ln# 3  C");
    run_program(open_only_file('3') + "2\ryB\r\ry");
    EXPECT_EQ(dir.read("c.jbk"), "A\r\nB\r\nC\r\n");
}

// The list holds 20 lines at most, so line21 and line22 are not loaded, and the save at the end
// writes a file without them.
TEST(ListEditorShapes, ATwentyLineListIsDrawnWholeAndRefusesAnother) {
    TempDir dir;
    std::string file;
    for (int i = 1; i <= 22; ++i) {
        file += "line" + std::to_string(i) + "\r\n";
    }
    dir.write("full.xjb", file);
    const ProgramRun first = run_program(open_only_file('2'));
    EXPECT_EQ(first.state->line_count, 20);
    EXPECT_TRUE(row_has(first.screen, 22, "To Add a New Line, Press 21"));
    EXPECT_EQ(row_text(first.screen, 21), pad(10) + "Ln# 19  line19");
    const ProgramRun refused = run_program(open_only_file('2') + "21\r");
    EXPECT_EQ(text_at(refused.screen, 25, 20, 42), " THE LIST IS FULL (20 LINES), PRESS A KEY ");
    EXPECT_EQ(attrs_at(refused.screen, 25, 20, 43), std::string(42, 'A') + "N");
    const ProgramRun again = run_program(open_only_file('2') + "21\rk");
    EXPECT_EQ(again.state->line_count, 20);
    EXPECT_TRUE(row_has(again.screen, 22, "To Add a New Line, Press 21"));
    EXPECT_TRUE(row_has(again.screen, 20, "Replace Which Line #:"));
    // The k answers the notice that the list is full; only then is 20 read as a line number, and
    // that line can still be replaced.
    run_program(open_only_file('2') + "21\rk20\rlast\r\ry");
    std::string expected;
    for (int i = 1; i <= 19; ++i) {
        expected += "line" + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(dir.read("full.xjb"), expected + "last\r\n");
}

// Each run writes the file first, so a save made by one run cannot reach the next.
class DefaultsEditor : public testing::Test {
  protected:
    ProgramRun run(const std::string& file, const std::string& keys) {
        dir.write("set.dft", file);
        return run_program(open_only_file('1') + keys);
    }
    TempDir dir;
};

TEST_F(DefaultsEditor, ShowsTheLegendAndNoAddHint) {
    const ProgramRun r = run("C:\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n", "");
    EXPECT_EQ(row_text(r.screen, 7), pad(10) + "Ln# 5  /v1440");
    EXPECT_EQ(row_text(r.screen, 20), pad(25) + "Replace Which Line #:");
    EXPECT_EQ(row_text(r.screen, 21),
              pad(10) + "#1 = Get From Path" + std::string(22, ' ') + "#4 = XJB or JBK Ex/Include");
    EXPECT_EQ(row_text(r.screen, 22),
              pad(10) + "#2 = Save To Path" + std::string(23, ' ') + "#5 = Vol. Size Files");
    EXPECT_EQ(row_text(r.screen, 23), pad(10) + "#3 = 4 char. Max Name" + std::string(19, ' ') +
                                          "(/v360, /v720, /v1200, /v1440)");
    EXPECT_EQ(attrs_at(r.screen, 10, 23, 21), std::string(21, 'H'));
    EXPECT_EQ(attrs_at(r.screen, 50, 23, 31), std::string(30, 'H') + "N");
    EXPECT_EQ(r.screen.attr, ATTR_NORMAL);
}

TEST_F(DefaultsEditor, NumbersOutsideTheFileAreRefusedWithoutTheAddQuestion) {
    const std::string file = "C:\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n";
    // 6 is past the last line, 0 before the first, and x is no number; all three are refused in
    // the same way.
    for (const char* typed : {"6\r", "0\r", "x\r"}) {
        const ProgramRun r = run(file, typed);
        EXPECT_EQ(row_text(r.screen, 20), pad(25) + " NOT A VALID LINE NUMBER, PRESS A KEY");
        EXPECT_EQ(attrs_at(r.screen, 25, 20, 39), std::string(38, 'A') + "N");
        const ProgramRun after = run(file, std::string(typed) + "y\r");
        EXPECT_TRUE(after.ended); // y was only the key; nothing changed, so no save prompt
    }
}

// A defaults file of exactly four lines is filled up to five. The fifth holds one space, not
// nothing, since an empty line would stop the count, and a save writes that space to the file.
TEST_F(DefaultsEditor, FourLinesGetAFifthOfASpaceThreeAndSixDoNot) {
    const ProgramRun four = run("P\r\nQ\r\nN\r\nXJB\r\n", "");
    EXPECT_EQ(four.state->line_count, 5);
    EXPECT_EQ(row_text(four.screen, 7), pad(10) + "Ln# 5");
    EXPECT_STREQ(four.state->line_table[4].data(), " ");
    run("P\r\nQ\r\nN\r\nXJB\r\n", "1\rR\r\ry");
    EXPECT_EQ(dir.read("set.dft"), "R\r\nQ\r\nN\r\nXJB\r\n \r\n");

    const ProgramRun three = run("P\r\nQ\r\nN\r\n", "");
    EXPECT_EQ(three.state->line_count, 3);
    EXPECT_EQ(row_text(three.screen, 6), "");
    const ProgramRun six = run("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", "");
    EXPECT_EQ(six.state->line_count, 6);
}

TEST_F(DefaultsEditor, AFifthCommentLineBecomesASpaceAndUncoversTheSixth) {
    const std::string file = "1\r\n2\r\n3\r\n4\r\n;no volume\r\n6\r\n";
    const ProgramRun first = run(file, "");
    EXPECT_EQ(first.state->line_count, 5);
    EXPECT_EQ(row_text(first.screen, 8), "");
    const ProgramRun second = run(file, "9\rk");
    EXPECT_EQ(second.state->line_count, 6);
    EXPECT_EQ(row_text(second.screen, 8), pad(10) + "Ln# 6  6");
    run(file, "9\rk1\rone\r\ry");
    EXPECT_EQ(dir.read("set.dft"), "one\r\n2\r\n3\r\n4\r\n \r\n6\r\n");
}

// The lines the fifth line uncovers run up to the next line that keeps nothing, blank lines and
// lines cut at a comment among them; the lines after that stay hidden and unsaved.
TEST_F(DefaultsEditor, TheUncoveredLinesRunUpToTheNextEmptyLine) {
    const std::string file = "1\r\n2\r\n3\r\n4\r\n;\r\nsix\n\r\n8 x\r\n;c\r\nhid\r\n";
    const ProgramRun second = run(file, "9\rk");
    EXPECT_EQ(second.state->line_count, 8);
    EXPECT_EQ(row_text(second.screen, 10), pad(10) + "Ln# 8  8");
    EXPECT_EQ(row_text(second.screen, 11), "");
    run(file, "9\rk1\rone\r\ry");
    EXPECT_EQ(dir.read("set.dft"), "one\r\n2\r\n3\r\n4\r\n \r\nsix\r\n\r\n8\r\n");
}

// The editor as main() starts it on a file named on the command line.
ProgramRun run_named(const std::string& keys, FileKind kind, const char* name, bool exists) {
    // The exists flag is passed on as given, not looked up here, so a test can claim that a file
    // is new when it is already there.
    return run_entry(keys, [&](Console& con, EditState& state) {
        return edit_named_file(con, state, kind, name, exists);
    });
}

TEST(NamedFile, OpensAtOnceWhereverItIsAndSavesItThere) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    dir.write("sub/L.XJB", "A ; first\r\nB\r\n");
    const ProgramRun first = run_named("", KIND_EXCLUDE, "sub/L.XJB", true);
    ASSERT_FALSE(first.ended);
    EXPECT_EQ(row_text(first.screen, 1), pad(30) + "Editing the File sub/L.XJB");
    EXPECT_EQ(row_text(first.screen, 3), pad(10) + "Ln# 1  A");
    EXPECT_EQ(row_text(first.screen, 22), pad(25) + "To Add a New Line, Press 3");
    const ProgramRun saved = run_named("2\rX\r\ry", KIND_EXCLUDE, "sub/L.XJB", true);
    EXPECT_TRUE(saved.ended);
    EXPECT_EQ(saved.exit_code, 0);
    EXPECT_EQ(screen_picture(saved.screen), screen_picture(run_program("4").screen));
    EXPECT_EQ(dir.read("sub/L.XJB"), "A\r\nX\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"sub"});
}

// A path longer than a name entry holds (a name is at most 255 bytes, a path up to PATH_MAX) is
// opened, shown cut to its row and saved where it is.
TEST(NamedFile, APathLongerThanANameIsOpenedAndSavedWhole) {
    // The path is 308 characters long, yet each folder name stays below 255, the limit for a
    // single name. The title row has 80 columns: 29 blanks and the 17 characters of "Editing the
    // File " leave 34 for the path.
    TempDir dir;
    const std::string folders =
        std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c');
    std::filesystem::create_directories(dir.path() / folders);
    const std::string path = folders + "/L.XJB";
    ASSERT_GT(path.size(), 300u);
    dir.write(path, "A\r\n");
    const ProgramRun first = run_named("", KIND_EXCLUDE, path.c_str(), true);
    EXPECT_EQ(row_text(first.screen, 3), pad(10) + "Ln# 1  A");
    EXPECT_EQ(row_text(first.screen, 1).size(), 80u);
    EXPECT_TRUE(run_named("1\rB\r\ry", KIND_EXCLUDE, path.c_str(), true).ended);
    EXPECT_EQ(dir.read(path), "B\r\n");
}

TEST(NamedFile, ANewListIsEmptyADefaultsFileHasFiveBlankLinesAndOnlyASaveCreatesIt) {
    TempDir dir;
    const ProgramRun list = run_named("", KIND_INCLUDE, "NEW.JBK", false);
    EXPECT_EQ(list.state->line_count, 0);
    EXPECT_EQ(row_text(list.screen, 3), "");
    EXPECT_EQ(row_text(list.screen, 22), pad(25) + "To Add a New Line, Press 1");
    EXPECT_EQ(row_text(list.screen, 12), ""); // no open error
    EXPECT_TRUE(run_named("\r", KIND_INCLUDE, "NEW.JBK", false).ended);
    EXPECT_TRUE(dir.entries().empty()); // left unchanged: nothing made
    run_named("1\ryC:\\DOCS\\*.*\r\ry", KIND_INCLUDE, "NEW.JBK", false);
    EXPECT_EQ(dir.read("NEW.JBK"), "C:\\DOCS\\*.*\r\n");

    const ProgramRun defaults = run_named("", KIND_DEFAULT, "NEW.DFT", false);
    EXPECT_EQ(defaults.state->line_count, 5);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(row_text(defaults.screen, 2 + n), pad(10) + "Ln# " + std::to_string(n));
    }
    EXPECT_EQ(row_text(defaults.screen, 8), "");
    EXPECT_EQ(row_text(defaults.screen, 21),
              pad(10) + "#1 = Get From Path" + std::string(22, ' ') + "#4 = XJB or JBK Ex/Include");
    EXPECT_TRUE(run_named("\r", KIND_DEFAULT, "NEW.DFT", false).ended);
    EXPECT_FALSE(dir.exists("NEW.DFT"));
    run_named("1\rC:\\\r3\rWORK\r\ry", KIND_DEFAULT, "NEW.DFT", false);
    EXPECT_EQ(dir.read("NEW.DFT"), "C:\\\r\n\r\nWORK\r\n\r\n\r\n");
}

TEST(NamedFile, ANewFileThatAppearedMeanwhileIsAskedAboutBeforeYWritesOverIt) {
    TempDir dir;
    const std::string theirs = "THEIRS\r\n";
    dir.write("NEW.XJB", theirs); // made by someone else after the editor started on it
    // Adds one line and ends editing; the first y after it answers the save prompt, and the next
    // key the question about overwriting.
    const std::string to_question = "1\ryMINE\r\r";
    const ProgramRun asked = run_named(to_question + "y", KIND_EXCLUDE, "NEW.XJB", false);
    ASSERT_FALSE(asked.ended);
    EXPECT_EQ(row_text(asked.screen, 20),
              pad(10) + " 'NEW.XJB' EXISTS: Y OVERWRITES IT, OTHER KEYS KEEP IT");
    const ProgramRun kept = run_named(to_question + "yna", KIND_EXCLUDE, "NEW.XJB", false);
    EXPECT_TRUE(kept.ended);
    EXPECT_EQ(dir.read("NEW.XJB"), theirs);
    run_named(to_question + "yy", KIND_EXCLUDE, "NEW.XJB", false);
    EXPECT_EQ(dir.read("NEW.XJB"), "MINE\r\n");
}

TEST(Editor, AFileGoneSinceTheListingIsReportedAndTheEditorEnds) {
    TempDir dir;
    // The state is filled by hand, because a listing made by the program would not hold a file
    // that is gone.
    EditState state{};
    state.kind = KIND_EXCLUDE;
    std::strcpy(state.name_table[0].data(), "gone.xjb"); // listed, then removed
    ScriptedKeys keys("k");
    Console con(keys);
    edit_list_file(con, state);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(row_text(con.screen, 12), pad(30) + " ERROR OPENING 'gone.xjb' , PRESS A KEY");
    EXPECT_EQ(row_text(con.screen, 1), "");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(LoadListFile, RefusesWhatCannotBeOpenedAsAFile) {
    TempDir dir;
    ASSERT_EQ(mkdir("folder.xjb", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.xjb", 0644), 0); // must not block the open
    for (const char* name : {"missing.xjb", "folder.xjb", "pipe.xjb"}) {
        ScriptedKeys keys("k");
        Console con(keys);
        screen_set_attr(con.screen, ATTR_NORMAL);
        screen_clear(con.screen);
        EditState state{};
        // Text from an earlier file must not outlive a failed load, so the first line has to be
        // empty afterwards.
        std::strcpy(state.line_table[0].data(), "stale");
        EXPECT_FALSE(load_list_file(con, state, name));
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_EQ(state.line_table[0][0], '\0');
        std::string shown;
        // The cells are read one by one because the message ends in a blank, which row_text would
        // leave out.
        for (int c = 30; c <= 80; ++c) {
            shown += static_cast<char>(con.screen.at(c, 12).ch);
        }
        const std::string expected = std::string(" ERROR OPENING '") + name + "' , PRESS A KEY ";
        EXPECT_EQ(shown.substr(0, expected.size()), expected);
        EXPECT_EQ(con.screen.at(30, 12).attr, ATTR_ALERT);
        EXPECT_EQ(con.screen.attr, ATTR_NORMAL);
    }
}

// A file that is no list within the bound of a read says why under the open error; the other
// refusals keep the row below empty.
TEST(LoadListFile, SaysWhenTheFileIsNoListWithinTheReadBound) {
    TempDir dir;
    // The carriage returns fill the whole bound, so the line A starts just past the part that is
    // read.
    dir.write("crs.xjb", std::string(READ_MAX, '\r') + "A\r\n");
    struct Case {
        const char* name;
        std::string reason_row;
    };
    for (const Case& c :
         {Case{"crs.xjb", pad(30) + " NO LIST IN ITS FIRST 64 KIB"}, Case{"missing.xjb", ""}}) {
        SCOPED_TRACE(c.name);
        ScriptedKeys keys("k");
        Console con(keys);
        screen_set_attr(con.screen, ATTR_NORMAL);
        screen_clear(con.screen);
        EditState state{};
        EXPECT_FALSE(load_list_file(con, state, c.name));
        EXPECT_TRUE(row_has(con.screen, 12, "ERROR OPENING"));
        EXPECT_EQ(row_text(con.screen, 13), c.reason_row);
    }
}

} // namespace

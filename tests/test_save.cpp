#include "files/read_bound.hpp"
#include "save/safe_save.hpp"
#include "screens/edit_named_file.hpp"
#include "screens/main_menu.hpp"
#include "screens/save_losses_row.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

const std::string ORIGINAL = "OLD1\r\nOLD2 ; note\r\n";
// Open the only exclude list, replace line 1 with NEW and end editing: the save prompt waits.
const std::string TO_PROMPT = "20\r\r1\rNEW\r\r";
const std::string SAVED = "NEW\r\nOLD2\r\n";

std::string pad(int columns) {
    return std::string(static_cast<std::size_t>(columns - 1), ' ');
}

mode_t mode_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st.st_mode & 07777;
}

class SavePrompt : public testing::Test {
  protected:
    void SetUp() override { dir.write("list.xjb", ORIGINAL); }
    void TearDown() override { save_calls() = saved_calls; }
    ProgramRun run(const std::string& answer) { return run_program(TO_PROMPT + answer); }
    TempDir dir;
    SaveCalls saved_calls = save_calls();
};

TEST_F(SavePrompt, ShowsTheQuestionWithItsKeyLettersStandingOut) {
    const ProgramRun r = run("");
    ASSERT_FALSE(r.ended);
    EXPECT_EQ(row_text(r.screen, 12), pad(10) + "You've Made Changes to the File list.xjb");
    EXPECT_EQ(attrs_at(r.screen, 10, 12, 41), std::string(32, 'N') + std::string(8, 'H') + "N");
    EXPECT_EQ(row_text(r.screen, 14),
              pad(10) + "Save the File as  list.xjb Y)es A)bort C)hange Name:");
    EXPECT_EQ(attrs_at(r.screen, 10, 14, 55), std::string(17, 'N') + std::string(10, 'H') +
                                                  "AANNNAANNNNNAA" + std::string(14, 'N'));
    EXPECT_EQ(r.screen.cursor_shape, CURSOR_NORMAL);
    EXPECT_EQ(r.screen.column, 63);
    // Keys that answer nothing leave it as it is.
    const ProgramRun ignored = run("nN\r\x03 ");
    EXPECT_EQ(screen_picture(ignored.screen), screen_picture(r.screen));
    EXPECT_EQ(attr_picture(ignored.screen), attr_picture(r.screen));
}

TEST_F(SavePrompt, AnswersAndWhatEndsUpOnDisk) {
    struct Case {
        const char* name;
        std::string answer;
        std::string list;  // list.xjb afterwards
        const char* other; // a second file the answer writes, or nullptr
    };
    const Case cases[] = {
        {"yes", "y", SAVED, nullptr},
        {"Yes", "Y", SAVED, nullptr},
        {"shift_f6_is_y", std::string("\0\x59", 2), SAVED, nullptr},
        {"abort", "a", ORIGINAL, nullptr},
        {"Abort", "A", ORIGINAL, nullptr},
        {"escape", "\x1b", ORIGINAL, nullptr},
        {"f7_is_a", std::string("\0\x41", 2), ORIGINAL, nullptr},
        {"change_name", "cnew.xjb\r", ORIGINAL, "new.xjb"},
        {"Change_name", "Cnew.xjb\r", ORIGINAL, "new.xjb"},
        {"f9_is_c", std::string("\0\x43", 2) + "new.xjb\r", ORIGINAL, "new.xjb"},
        {"change_to_empty_then_yes", "c\ry", SAVED, nullptr},
        {"ignored_then_yes", "q\ry", SAVED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        std::filesystem::remove(dir.path() / "new.xjb");
        const ProgramRun r = run(c.answer);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.keys_left, 0u);
        EXPECT_EQ(dir.read("list.xjb"), c.list);
        std::vector<std::string> expected{"list.xjb"};
        if (c.other != nullptr) {
            EXPECT_EQ(dir.read(c.other), SAVED);
            expected.push_back(c.other);
        }
        EXPECT_EQ(dir.entries(), expected); // and no temporary file left behind
    }
}

TEST_F(SavePrompt, ChangeNameAsksForTheNewNameAndBeforeReplacingAnExistingFile) {
    const ProgramRun asking = run("c");
    EXPECT_EQ(row_text(asking.screen, 18), pad(10) + "Change list.xjb to:");
    EXPECT_EQ(asking.screen.column, 30);
    const ProgramRun question = run("");
    const std::string taken = "something else entirely\r\n";
    dir.write("taken.jbk", taken);
    const ProgramRun asked = run("ctaken.jbk\r");
    ASSERT_FALSE(asked.ended);
    EXPECT_EQ(row_text(asked.screen, 20),
              pad(10) + " 'taken.jbk' EXISTS: Y OVERWRITES IT, OTHER KEYS KEEP IT");
    EXPECT_EQ(attrs_at(asked.screen, 10, 20, 58), std::string(57, 'A') + "N");
    EXPECT_EQ(dir.read("taken.jbk"), taken);
    // Any other key keeps it byte for byte, and the question is back as it was.
    for (const std::string key : {"n", "\r", "\x1b", "c"}) {
        SCOPED_TRACE(key);
        const ProgramRun kept = run("ctaken.jbk\r" + key);
        ASSERT_FALSE(kept.ended);
        EXPECT_EQ(screen_picture(kept.screen), screen_picture(question.screen));
        EXPECT_EQ(attr_picture(kept.screen), attr_picture(question.screen));
        EXPECT_EQ(dir.read("taken.jbk"), taken);
    }
    EXPECT_TRUE(run("ctaken.jbk\rna").ended);
    EXPECT_EQ(dir.read("taken.jbk"), taken);
    EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    for (const std::string yes : {"y", "Y"}) {
        dir.write("taken.jbk", taken);
        EXPECT_TRUE(run("ctaken.jbk\r" + yes).ended);
        EXPECT_EQ(dir.read("taken.jbk"), SAVED);
        EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    }
    // A link to another file is that file; the file read itself is no other file.
    dir.write("taken.jbk", taken);
    ASSERT_EQ(symlink("taken.jbk", (dir.path() / "link.jbk").c_str()), 0);
    const ProgramRun through = run("clink.jbk\r");
    EXPECT_EQ(row_text(through.screen, 20),
              pad(10) + " 'link.jbk' EXISTS: Y OVERWRITES IT, OTHER KEYS KEEP IT");
    EXPECT_EQ(row_text(through.screen, 21), pad(10) + " THE LINK LEADS TO 'taken.jbk'");
    EXPECT_TRUE(run("clist.xjb\r").ended);
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    // The name takes what the row leaves after the prompt: 50 characters here.
    run("c123456789.xjbZZ\r");
    EXPECT_EQ(dir.read("123456789.xjbZZ"), SAVED);
}

// The new name takes the rest of its row, never fewer than 12 characters; more than it takes is
// refused with the reason, never saved under the part that was taken.
TEST_F(SavePrompt, ANewNameTakesTheRowAndOneTooLongIsRefused) {
    const std::string fifty = std::string(46, 'n') + ".XJB";
    const ProgramRun typed = run("c" + fifty);
    EXPECT_EQ(row_text(typed.screen, 18), pad(10) + "Change list.xjb to: " + fifty);
    EXPECT_EQ(typed.screen.column, 80);
    EXPECT_EQ(typed.screen.row, 18);
    EXPECT_TRUE(run("c" + fifty + "\r").ended);
    EXPECT_EQ(dir.read(fifty), SAVED);

    const ProgramRun refused = run("c" + fifty + "X\r");
    ASSERT_FALSE(refused.ended);
    const std::string message = row_text(refused.screen, 20);
    EXPECT_NE(message.find("': THE NAME IS TOO LONG, PRESS A KEY"), std::string::npos) << message;
    EXPECT_LE(message.size(), 80u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", fifty}));
    const ProgramRun back = run("c" + fifty + "X\rk");
    ASSERT_FALSE(back.ended);
    EXPECT_TRUE(row_has(back.screen, 14, "Y)es A)bort C)hange Name:"));
}

// The PC's 12 characters where the chosen name leaves the row no more: the chosen name is cut.
TEST(SavePromptLongName, KeepsTwelveCharactersForTheNewName) {
    TempDir dir;
    const std::string folder(55, 'd');
    std::filesystem::create_directories(dir.path() / folder);
    const std::string chosen = folder + "/L.XJB";
    dir.write(chosen, "A\r\n");
    const auto run_on = [&](const std::string& keys) {
        return run_entry(keys, [&](Console& con, EditState& state) {
            return edit_named_file(con, state, KIND_EXCLUDE, chosen.c_str(), true);
        });
    };
    const ProgramRun typed = run_on("1\rB\r\rc123456789012");
    const std::string row = row_text(typed.screen, 18);
    EXPECT_EQ(row.size(), 79u);
    EXPECT_EQ(row.substr(row.size() - 17), " to: 123456789012");
    EXPECT_NE(row.find('\xaf'), std::string::npos); // the chosen name cut
    EXPECT_TRUE(row_has(run_on("1\rB\r\rc1234567890123\r").screen, 20, "THE NAME IS TOO LONG"));
}

// A bare new name goes beside the file being edited, one with a directory part from the working
// directory; a name that differs from a file's only in case is that file.
TEST(SavePromptPlaces, BareNamesGoBesideTheFileAndCaseFindsTheStoredName) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    dir.write("sub/L.XJB", "A\r\n");
    const auto run_on = [&](const std::string& keys) {
        return run_entry(keys, [&](Console& con, EditState& state) {
            return edit_named_file(con, state, KIND_EXCLUDE, "sub/L.XJB", true);
        });
    };
    const std::string to_name = "1\rB\r\rc";
    EXPECT_TRUE(run_on(to_name + "COPY.XJB\r").ended);
    EXPECT_EQ(dir.read("sub/COPY.XJB"), "B\r\n");
    EXPECT_FALSE(dir.exists("COPY.XJB"));
    EXPECT_TRUE(run_on(to_name + "./HERE.XJB\r").ended);
    EXPECT_EQ(dir.read("HERE.XJB"), "B\r\n");

    dir.write("sub/OTHER.XJB", "THEIRS\r\n");
    const ProgramRun asked = run_on(to_name + "other.xjb\r");
    ASSERT_FALSE(asked.ended);
    EXPECT_EQ(row_text(asked.screen, 20),
              pad(10) + " 'sub/OTHER.XJB' EXISTS: Y OVERWRITES IT, OTHER KEYS KEEP IT");
    EXPECT_TRUE(run_on(to_name + "other.xjb\ry").ended);
    EXPECT_EQ(dir.read("sub/OTHER.XJB"), "B\r\n");
    EXPECT_FALSE(dir.exists("sub/other.xjb"));
    // The file being edited, in other letters: saved as itself, nothing asked.
    EXPECT_TRUE(run_on("1\rC\r\rcl.xjb\r").ended);
    EXPECT_EQ(dir.read("sub/L.XJB"), "C\r\n");
    // Several files that differ from it only in case: refused, none of them written.
    dir.write("sub/Other.xjb", "MORE\r\n");
    const ProgramRun several = run_on(to_name + "other.XJB\r");
    ASSERT_FALSE(several.ended);
    EXPECT_TRUE(row_has(several.screen, 20, "SEVERAL FILES DIFFER IN CASE, PRESS A KEY"));
    EXPECT_EQ(dir.read("sub/OTHER.XJB"), "B\r\n");
    EXPECT_EQ(dir.read("sub/Other.xjb"), "MORE\r\n");
    // The exact name wins over the others.
    EXPECT_TRUE(row_has(run_on(to_name + "Other.xjb\r").screen, 20,
                        " 'sub/Other.xjb' EXISTS: Y OVERWRITES IT"));
}

TEST_F(SavePrompt, SaysWhatASaveLeavesOutOfTheFileAsRead) {
    const std::string long_line(65, 'L'); // 59 kept, 6 cut
    std::string many_lines;
    for (int i = 1; i <= 25; ++i) {
        many_lines += "N" + std::to_string(i) + "\r\n";
    }
    struct Case {
        const char* name;
        std::string file; // list.xjb
        std::string keys; // after the file is opened, to the end of editing
        std::string row;  // row 16 of the save question
    };
    const Case cases[] = {
        {"nothing_lost", "A\r\nB\r\n", "1\rX\r\r", ""},
        {"comments", "A ; one\r\nB;two\r\nC\r\n", "1\rX\r\r",
         pad(10) + "A save leaves out: 2 comments"},
        // The comment-only line is a comment too, and hides what follows it.
        {"hidden", "A\r\n;c\r\nB\r\nC\r\n", "1\rX\r\r",
         pad(10) + "A save leaves out: 1 comment, 2 hidden lines"},
        // Adding a line fills the slot that ended the list: the hidden lines are saved again.
        {"hidden_come_back", "A\r\n;c\r\nB\r\nC\r\n", "2\ryX\r\r",
         pad(10) + "A save leaves out: 1 comment"},
        {"cut", "A\r\n" + long_line + "\r\n", "1\rX\r\r",
         pad(10) + "A save leaves out: 1 line cut at 59"},
        {"past_twenty", many_lines, "1\rX\r\r", pad(10) + "A save leaves out: 5 lines past 20"},
        // What a Ctrl-Z or a zero byte ends is left out too.
        {"ctrl_z",
         "A.TMP\r\nB.TMP\r\n\x1a"
         "C.TMP\r\nD.TMP\r\n",
         "1\rX\r\r", pad(10) + "A save leaves out: 14 bytes after a Ctrl-Z"},
        {"zero_byte", std::string("A\0B\r\nC\r\n", 8), "2\rX\r\r",
         pad(10) + "A save leaves out: 1 line cut at a zero byte"},
        // Too long for the row in the long words: the shorter ones.
        {"all", "A ;c\r\n" + long_line + "\r\n;\r\nH\r\n" + many_lines, "1\rX\r\r",
         pad(10) + "A save leaves out: 2 comments, 17 hidden, 1 line cut at 59, 9 past 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", c.file);
        const ProgramRun r = run_program("20\r\r" + c.keys);
        ASSERT_FALSE(r.ended);
        EXPECT_EQ(row_text(r.screen, 16), c.row);
        if (!c.row.empty()) {
            EXPECT_EQ(attrs_at(r.screen, 10, 16, 1), "H");
        }
        EXPECT_EQ(r.screen.row, 14); // the cursor stays after the answers
        EXPECT_EQ(r.screen.column, 63);
    }
    // A row that needs more room than column 10 leaves starts further left (as "all" above),
    // never past column 80; lines past the twentieth in a file that goes on past what a reading
    // reads are told as at least the count read, with a "+".
    std::string crowded;
    for (int i = 0; i < 10; ++i) {
        crowded += long_line + " ;c\r\n";
    }
    crowded += ";\r\n";
    for (int i = 0; i < 9; ++i) {
        crowded += "H\r\n";
    }
    while (crowded.size() <= READ_MAX + 8192) {
        crowded += "x\r\n";
    }
    dir.write("list.xjb", crowded);
    const ProgramRun r = run_program("20\r\r1\rX\r\r");
    const std::string row = row_text(r.screen, 16);
    const std::string told = "A save leaves out: 11 comments, 9 hidden, 10 cut at 59, ";
    const std::size_t at = row.find(told);
    ASSERT_NE(at, std::string::npos) << row;
    EXPECT_LE(row.size(), 80u);
    const std::string count = row.substr(at + told.size(), row.size() - at - told.size());
    EXPECT_EQ(count.substr(count.find('+')), "+ past 20") << count;
    EXPECT_EQ(r.screen.row, 14);
}

// Every kind of loss at once is more than the row holds even in the short words: what does not
// fit ends as "...", and the row stays within 80 columns.
TEST(SaveLossesRow, EveryKindAtOnceEndsInDots) {
    SaveLosses all;
    all.comments = 11;
    all.hidden_lines = 9;
    all.cut_lines = 10;
    all.zero_cuts = 10;
    all.unloaded_lines = 99999;
    all.unloaded_more = true;
    all.after_ctrl_z = 65536;
    const SaveLossesText row = save_losses_text(all);
    const std::string text(row.text.data(), row.length);
    EXPECT_EQ(text.substr(0, 49), "A save leaves out: 11 comments, 9 hidden, 10 cut ");
    EXPECT_LE(text.size(), 80u);
    EXPECT_EQ(text.substr(text.size() - 5), ", ...") << text;
}

// Typed text that the next load would not read back is told below the file's losses, with the
// reason; the blank a leading space makes and the fifth line the editor gives are not.
TEST(SavePromptTyped, TellsWhatTheNextLoadCutsOfTypedLines) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string keys; // from the first edit screen to the end of editing
        std::string row;  // row 17
    };
    const Case cases[] = {
        {"plain", "1\rX\r\r", ""},
        {"space", "1\rC:\\MY DOCS\\*.*\r\r", "1 typed line is cut at a space on the next load"},
        {"both_reasons", "1\rA;B\r2\rC D\r\r",
         "2 typed lines are cut at a space or ';' on the next load"},
        {"semicolon_first", "1\r;C:\\A\\*.*\r\r",
         "Line 1 starts with ';': the next load hides it and the lines below"},
        {"leading_space_is_a_blank_line", "2\r X\r\r", ""},
        {"two_leading_spaces", "2\r  X\r\r",
         "Line 2 starts with a space: the next load hides it and the lines below"},
        {"added_with_a_space", "4\ry X\r\r",
         "Line 4 starts with a space: the next load hides it and the lines below"},
        {"cut_and_hiding", "1\rA B\r3\r;C\r\r",
         "Next load: line 3 (';') hides the rest; 1 typed line cut at a space"},
        // Lines after the hiding one are hidden whole: their cuts are not counted.
        {"cut_after_hiding", "1\r;A\r2\rB C\r\r",
         "Line 1 starts with ';': the next load hides it and the lines below"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", "A\r\nB\r\nC\r\n");
        const ProgramRun r = run_program("20\r\r" + c.keys);
        ASSERT_FALSE(r.ended);
        EXPECT_EQ(row_text(r.screen, 17), c.row.empty() ? "" : pad(10) + c.row);
        if (!c.row.empty()) {
            EXPECT_EQ(attrs_at(r.screen, 10, 17, 1), "H");
        }
        EXPECT_EQ(r.screen.row, 14); // the cursor stays after the answers
    }
    dir.write("set.dft", "P\r\nQ\r\nN\r\nXJB\r\n");
    const ProgramRun defaults = run_program("10\r\r1\rR\r\r");
    ASSERT_FALSE(defaults.ended);
    EXPECT_EQ(row_text(defaults.screen, 17), "");
}

TEST_F(SavePrompt, EscapeOrAnEmptyNewNameBringsBackTheAnswersAndWritesNothing) {
    const ProgramRun question = run("");
    for (const std::string keys : {"cNEW\x1b", "c\x1b", "cNEW.XJB\x1b", "c\r", "cNEW\b\b\b\r"}) {
        SCOPED_TRACE(keys);
        const ProgramRun r = run(keys);
        ASSERT_FALSE(r.ended);
        EXPECT_EQ(screen_picture(r.screen), screen_picture(question.screen));
        EXPECT_EQ(attr_picture(r.screen), attr_picture(question.screen));
        EXPECT_EQ(r.screen.column, question.screen.column);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
    }
    const ProgramRun abandoned = run("cNEW.XJB\x1b"
                                     "a");
    EXPECT_TRUE(abandoned.ended);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
    EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    const ProgramRun renamed = run("cX\x1b"
                                   "cnew.xjb\r");
    EXPECT_TRUE(renamed.ended);
    EXPECT_EQ(dir.read("new.xjb"), SAVED);
}

TEST_F(SavePrompt, KeepsPermissionsAndWritesThroughASymbolicLink) {
    chmod("list.xjb", 0640);
    run("y");
    EXPECT_EQ(mode_of("list.xjb"), 0640u);

    std::filesystem::create_directory(dir.path() / "real");
    dir.write("real/target.dat", ORIGINAL);
    std::filesystem::remove(dir.path() / "list.xjb");
    ASSERT_EQ(symlink("real/target.dat", "list.xjb"), 0);
    run("y");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "list.xjb"));
    EXPECT_EQ(dir.read("real/target.dat"), SAVED);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "real"}));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path() / "real")->path().filename(),
              "target.dat");
}

TEST_F(SavePrompt, FollowsAChainOfLinksToTheFileAtItsEndEvenWhenThatIsMissing) {
    std::filesystem::create_directories(dir.path() / "a" / "b");
    ASSERT_EQ(symlink("a/first.lnk", "chain.xjb"), 0);
    ASSERT_EQ(symlink("b/second.lnk", "a/first.lnk"), 0);
    ASSERT_EQ(symlink("../new.dat", "a/b/second.lnk"), 0); // leads to a/new.dat, not there yet
    run("cchain.xjb\r");
    EXPECT_EQ(dir.read("a/new.dat"), SAVED);
    for (const char* link : {"chain.xjb", "a/first.lnk", "a/b/second.lnk"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / link)) << link;
    }
    ASSERT_EQ(symlink("loop2.xjb", "loop1.xjb"), 0);
    ASSERT_EQ(symlink("loop1.xjb", "loop2.xjb"), 0);
    const ProgramRun looped = run("cloop1.xjb\r");
    EXPECT_TRUE(row_has(looped.screen, 20, "CANNOT SAVE 'loop1.xjb': TOO MANY LINKS"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "loop1.xjb"));
}

std::string error_row(const std::string& name, const std::string& reason) {
    return pad(10) + " CANNOT SAVE '" + name + "': " + reason + ", PRESS A KEY";
}

TEST_F(SavePrompt, RefusedTargetsAreShownAndTheQuestionComesBack) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string answer; // the keys that try to save
        std::string shown;  // the error row
    };
    const Case cases[] = {
        {"read_only", [] { chmod("list.xjb", 0444); }, "y",
         error_row("list.xjb", "THE FILE IS READ-ONLY")},
        {"directory", [] { mkdir("dir.xjb", 0755); }, "cdir.xjb\r",
         error_row("dir.xjb", "IT IS A DIRECTORY")},
        {"fifo", [] { mkfifo("pipe.xjb", 0644); }, "cpipe.xjb\r",
         error_row("pipe.xjb", "IT IS NOT A REGULAR FILE")},
        {"missing_directory", [] {}, "cnodir/x.xjb\r",
         error_row("nodir/x.xjb", "NO SUCH DIRECTORY")},
        // The kernel's files call themselves regular; a save must not write into one.
        {"kernel_file", [] { symlink("/proc/self/comm", "zkern.xjb"); }, "czkern.xjb\ry",
         error_row("zkern.xjb", "IT IS NOT A REGULAR FILE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "kernel_file" && !platform_traits().kernel_files) {
            std::printf("skip - a file of the kernel's: the generic POSIX build cannot tell one\n");
            continue;
        }
        TempDir fresh;
        fresh.write("list.xjb", ORIGINAL);
        c.prepare();
        const auto before = fresh.entries();
        const ProgramRun shown = run_program(TO_PROMPT + c.answer);
        ASSERT_FALSE(shown.ended);
        EXPECT_EQ(row_text(shown.screen, 20), c.shown);
        EXPECT_EQ(shown.screen.at(10, 20).attr, ATTR_ALERT);
        const ProgramRun again = run_program(TO_PROMPT + c.answer + "k");
        ASSERT_FALSE(again.ended);
        EXPECT_TRUE(row_has(again.screen, 14, "Y)es A)bort C)hange Name:"));
        EXPECT_EQ(row_text(again.screen, 20), "");
        // A second chance: another name works, nothing was lost.
        run_program(TO_PROMPT + c.answer + "kcsaved.xjb\r");
        EXPECT_EQ(fresh.read("saved.xjb"), SAVED);
        EXPECT_EQ(fresh.read("list.xjb"), ORIGINAL);
        std::filesystem::remove(fresh.path() / "saved.xjb");
        EXPECT_EQ(fresh.entries(), before);
    }
}

const auto real_rename = save_calls().rename;

// One-shot faults: each fails once, the way a disk that fills up part way does, and then lets
// calls through, so a second answer can succeed.
bool fault_armed = false;

int fail_once(int error) {
    fault_armed = false;
    errno = error;
    return -1;
}

ssize_t write_until_full(int fd, const void* data, std::size_t size) {
    if (fault_armed && size > 4) {
        return ::write(fd, data, 4);
    }
    return fault_armed ? fail_once(ENOSPC) : ::write(fd, data, size);
}
ssize_t write_io_error(int fd, const void* data, std::size_t size) {
    return fault_armed ? fail_once(EIO) : ::write(fd, data, size);
}
ssize_t write_past_limit(int fd, const void* data, std::size_t size) {
    return fault_armed ? fail_once(EFBIG) : ::write(fd, data, size);
}
int fsync_io_error(int fd) {
    return fault_armed ? fail_once(EIO) : ::fsync(fd);
}
int close_io_error(int fd) {
    const int result = ::close(fd);
    return fault_armed ? fail_once(EIO) : result;
}
int rename_refused(int dir, const char* from, const char* to, RenameMode mode) {
    return fault_armed ? fail_once(EACCES) : real_rename(dir, from, to, mode);
}

TEST_F(SavePrompt, AFailurePartWayLeavesTheOldFileWholeAndCanBeAnsweredAgain) {
    struct Case {
        const char* name;
        void (*inject)(SaveCalls&);
        const char* reason;
    };
    const Case cases[] = {
        {"disk_full", [](SaveCalls& c) { c.write = write_until_full; }, "THE DISK IS FULL"},
        {"io_error_on_write", [](SaveCalls& c) { c.write = write_io_error; },
         "THE DISK REPORTED AN ERROR"},
        {"file_size_limit", [](SaveCalls& c) { c.write = write_past_limit; },
         "THE FILE PASSES A SIZE LIMIT"},
        {"fsync_fails", [](SaveCalls& c) { c.fsync = fsync_io_error; },
         "THE DISK REPORTED AN ERROR"},
        {"close_fails", [](SaveCalls& c) { c.close = close_io_error; },
         "THE DISK REPORTED AN ERROR"},
        {"rename_fails", [](SaveCalls& c) { c.rename = rename_refused; }, "PERMISSION DENIED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        save_calls() = saved_calls;
        c.inject(save_calls());
        fault_armed = true;
        const ProgramRun failed = run("y");
        ASSERT_FALSE(failed.ended);
        EXPECT_FALSE(fault_armed);
        EXPECT_EQ(row_text(failed.screen, 20), error_row("list.xjb", c.reason));
        EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});

        fault_armed = true;
        const ProgramRun retried = run("yky"); // fails, a key, then Y again goes through
        EXPECT_TRUE(retried.ended);
        EXPECT_EQ(retried.keys_left, 0u);
        EXPECT_EQ(dir.read("list.xjb"), SAVED);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
    }
}

// --- Saving in place: a file that a renamed new file would not keep what it was.

nlink_t links_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st.st_nlink;
}

// Faults counted by call: the nth call of the step fails once, later ones pass.
int calls_to_fault = 0;
int fault_error = EIO;

bool nth_call_fails() {
    return calls_to_fault > 0 && --calls_to_fault == 0;
}
int fail_with_fault_error() {
    errno = fault_error;
    return -1;
}
class InPlace : public SavePrompt {
  protected:
    void SetUp() override {
        SavePrompt::SetUp();
        ASSERT_EQ(link("list.xjb", "twin.xjb"), 0); // a second name: the save goes in place
    }
};

SaveCalls real_calls = save_calls();
int reserve_counted(int fd, off_t size) {
    return nth_call_fails() ? fail_with_fault_error() : real_calls.reserve(fd, size);
}
ssize_t write_counted(int fd, const void* data, std::size_t size) {
    if (calls_to_fault == 2 && size > 3) {
        --calls_to_fault;
        return real_calls.write(fd, data, 3); // part of it, then the failure on the next call
    }
    return nth_call_fails() ? fail_with_fault_error() : real_calls.write(fd, data, size);
}
int fsync_counted(int fd) {
    return nth_call_fails() ? fail_with_fault_error() : real_calls.fsync(fd);
}
int truncate_counted(int fd, off_t size) {
    return nth_call_fails() ? fail_with_fault_error() : real_calls.truncate(fd, size);
}

TEST_F(InPlace, BothNamesGetTheNewTextAndKeepTheirLink) {
    run("y");
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_EQ(dir.read("twin.xjb"), SAVED);
    EXPECT_EQ(links_of("list.xjb"), 2u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "twin.xjb"}));
    // A longer text than the old one too.
    dir.write("list.xjb", "A\r\n");
    ASSERT_EQ(links_of("list.xjb"), 2u);
    run_program("20\r\r1\r" + std::string(30, 'x') + "\r\ry");
    EXPECT_EQ(dir.read("twin.xjb"), std::string(30, 'x') + "\r\n");
}

TEST_F(InPlace, AFaultAtAnyStepLeavesTheFileByteForByteAndARetrySaves) {
    struct Case {
        const char* name;
        void (*inject)(SaveCalls&);
        int call; // which call of that step fails
        int error;
        std::string shown;
    };
    const std::string back = ", PRESS A KEY|" + pad(10) + " THE OLD TEXT WAS PUT BACK";
    const std::string start = pad(10) + " CANNOT SAVE 'list.xjb': ";
    const Case cases[] = {
        {"no_room_at_the_reserve", [](SaveCalls& c) { c.reserve = reserve_counted; }, 1, ENOSPC,
         start + "THE DISK IS FULL, PRESS A KEY|"},
        {"io_error_part_way_through_the_write", [](SaveCalls& c) { c.write = write_counted; }, 2,
         EIO, start + "THE DISK REPORTED AN ERROR" + back},
        {"io_error_at_the_first_fsync", [](SaveCalls& c) { c.fsync = fsync_counted; }, 1, EIO,
         start + "THE DISK REPORTED AN ERROR" + back},
        {"io_error_at_the_truncation", [](SaveCalls& c) { c.truncate = truncate_counted; }, 1, EIO,
         start + "THE DISK REPORTED AN ERROR" + back},
        {"io_error_at_the_fsync_after_the_truncation",
         [](SaveCalls& c) { c.fsync = fsync_counted; }, 2, EIO,
         start + "THE DISK REPORTED AN ERROR" + back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        save_calls() = saved_calls;
        c.inject(save_calls());
        calls_to_fault = c.call;
        fault_error = c.error;
        const ProgramRun failed = run("y");
        ASSERT_FALSE(failed.ended);
        EXPECT_EQ(calls_to_fault, 0) << "the fault did not strike";
        EXPECT_EQ(row_text(failed.screen, 20) + "|" + row_text(failed.screen, 21), c.shown);
        EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
        EXPECT_EQ(dir.read("twin.xjb"), ORIGINAL);
        EXPECT_EQ(links_of("list.xjb"), 2u);

        calls_to_fault = c.call;
        const ProgramRun retried = run("yky");
        EXPECT_TRUE(retried.ended);
        EXPECT_EQ(retried.keys_left, 0u);
        EXPECT_EQ(dir.read("twin.xjb"), SAVED);
        EXPECT_EQ(links_of("list.xjb"), 2u);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"list.xjb", "twin.xjb"}));
    }
}

int reserve_unsupported(int, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

// Where each write of the save went: its offset in the file and its length.
std::vector<std::pair<off_t, std::size_t>> writes_seen;
ssize_t write_recorded(int fd, const void* data, std::size_t size) {
    writes_seen.emplace_back(lseek(fd, 0, SEEK_CUR), size);
    return real_calls.write(fd, data, size);
}
ssize_t write_no_room_past_the_end(int fd, const void* data, std::size_t size) {
    if (lseek(fd, 0, SEEK_CUR) > 0) {
        errno = ENOSPC;
        return -1;
    }
    return real_calls.write(fd, data, size);
}

TEST_F(InPlace, WithoutAReservationALongerTextHasItsNewEndWrittenFirst) {
    save_calls().reserve = reserve_unsupported;
    save_calls().write = write_recorded;
    run("y");
    EXPECT_EQ(dir.read("twin.xjb"), SAVED);
    writes_seen.clear();
    const ProgramRun longer = run_program("20\r\r1\r" + std::string(30, 'x') + "\r\ry");
    EXPECT_TRUE(longer.ended);
    const std::string text = std::string(30, 'x') + "\r\nOLD2\r\n";
    EXPECT_EQ(dir.read("twin.xjb"), text);
    // The part past the old end first, which takes the room, then the rest over the old text.
    const std::vector<std::pair<off_t, std::size_t>> expected{
        {static_cast<off_t>(SAVED.size()), text.size() - SAVED.size()}, {0, SAVED.size()}};
    EXPECT_EQ(writes_seen, expected);

    // No room for that part: refused, with the old text untouched and nothing to put back.
    save_calls().write = write_no_room_past_the_end;
    const ProgramRun full = run_program("20\r\r1\r" + std::string(40, 'y') + "\r\ry");
    EXPECT_EQ(row_text(full.screen, 20),
              pad(10) + " CANNOT SAVE 'list.xjb': THE DISK IS FULL, PRESS A KEY");
    EXPECT_EQ(row_text(full.screen, 21), "");
    EXPECT_EQ(dir.read("twin.xjb"), text);
}

// Under a file-size limit a write would stop at the limit: a new text that ends past it is
// refused before a byte of the file changes, so there is nothing to put back.
TEST_F(InPlace, UnderAFileSizeLimitATextPastItIsRefusedBeforeAByteChanges) {
    std::string old;
    for (int i = 0; i < 20; ++i) {
        old += std::string(59, 'x') + "\r\n"; // 1,220 bytes, past the limit already
    }
    dir.write("list.xjb", old);
    int screen_rows[2];
    ASSERT_EQ(pipe(screen_rows), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(screen_rows[0]);
        const struct rlimit limit { 1024, 1024 };
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        // A new first line: the new text, 1,220 bytes, runs past the limit.
        const ProgramRun r = run_program("20\r\r1\r" + std::string(59, 'y') + "\r\ry");
        const std::string rows = row_text(r.screen, 20) + "|" + row_text(r.screen, 21);
        static_cast<void>(::write(screen_rows[1], rows.data(), rows.size()));
        _exit(0);
    }
    close(screen_rows[1]);
    std::string rows;
    char block[256];
    for (ssize_t n; (n = read(screen_rows[0], block, sizeof block)) > 0;) {
        rows.append(block, static_cast<std::size_t>(n));
    }
    close(screen_rows[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(rows,
              pad(10) + " CANNOT SAVE 'list.xjb': THE FILE PASSES A SIZE LIMIT, PRESS A KEY|");
    EXPECT_EQ(dir.read("twin.xjb"), old);
}

// The note under the error tells the truth: a failure that changed nothing says nothing, one
// whose changes cannot be undone says so.
int writes_allowed = 0;
ssize_t write_then_fail_for_good(int fd, const void* data, std::size_t size) {
    if (writes_allowed > 0) {
        --writes_allowed;
        return real_calls.write(fd, data, size < 3 ? size : 3);
    }
    errno = EIO;
    return -1;
}

TEST_F(InPlace, TheNoteSaysWhatTheFailureDidToTheFile) {
    struct Case {
        const char* name;
        int writes_before_failing;
        std::string note; // row 21
        bool old_text;    // the file is still the old text
    };
    const Case cases[] = {
        {"nothing_written", 0, "", true},
        {"written_and_no_way_back", 1, pad(10) + " THE OLD TEXT COULD NOT BE PUT BACK", false},
    };
    save_calls().write = write_then_fail_for_good;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        writes_allowed = c.writes_before_failing;
        const ProgramRun failed = run("y");
        EXPECT_TRUE(row_has(failed.screen, 20, "THE DISK REPORTED AN ERROR, PRESS A KEY"));
        EXPECT_EQ(row_text(failed.screen, 21), c.note);
        EXPECT_EQ(dir.read("twin.xjb") == ORIGINAL, c.old_text);
    }
}

// --- Another program changes the file between the reading and the saving.

// Plays the keys, and does something to the disk the first time the save question shows.
class ChangingKeys : public ScriptedKeys {
  public:
    ChangingKeys(std::string_view keys, std::function<void()> change)
        : ScriptedKeys(keys), change_(std::move(change)) {}
    std::uint8_t read_key(Screen& screen) override {
        if (change_ && row_has(screen, 14, "Y)es A)bort C)hange Name:")) {
            std::exchange(change_, nullptr)();
        }
        return ScriptedKeys::read_key(screen);
    }

  private:
    std::function<void()> change_;
};

ProgramRun run_changing(const std::string& keys, std::function<void()> change) {
    ChangingKeys script(keys, std::move(change));
    Console con(script);
    ProgramRun run;
    run.state = std::make_unique<EditState>();
    try {
        main_menu(con, *run.state);
        run.ended = true;
    } catch (const ScriptExhausted&) {
    }
    run.screen = con.screen;
    return run;
}

TEST_F(SavePrompt, AFileChangedOnDiskSinceItWasReadIsWrittenOverOnlyWhenTheUserSaysSo) {
    const std::string other = "SOMEONE\r\nELSE\r\n";
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string keys; // from the save question on
        bool asked;       // the question about the change was shown
        std::string list; // list.xjb afterwards ("" when gone)
    };
    const std::string question =
        pad(10) + " 'list.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT";
    auto rewrite = [&] { dir.write("list.xjb", other + "MORE\r\n"); };
    auto replace = [&] {
        dir.write("new.tmp", other);
        std::filesystem::rename(dir.path() / "new.tmp", dir.path() / "list.xjb");
    };
    const Case cases[] = {
        {"rewritten_y_overwrites", rewrite, "yy", true, SAVED},
        {"rewritten_other_key_keeps_it_then_abandon", rewrite, "yna", true, other + "MORE\r\n"},
        {"replaced_by_another_file", replace, "yka", true, other},
        {"replaced_y_overwrites", replace, "yY", true, SAVED},
        {"removed_y_creates_it", [&] { std::filesystem::remove(dir.path() / "list.xjb"); }, "yy",
         true, SAVED},
        {"another_name_not_the_file_read", rewrite, "cnew.xjb\r", false, other + "MORE\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        std::filesystem::remove(dir.path() / "new.xjb");
        const ProgramRun asked = run_changing(TO_PROMPT + c.keys.substr(0, 1), c.change);
        EXPECT_EQ(row_text(asked.screen, 20) == question, c.asked) << row_text(asked.screen, 20);
        dir.write("list.xjb", ORIGINAL);
        const ProgramRun r = run_changing(TO_PROMPT + c.keys, c.change);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(dir.exists("list.xjb") ? dir.read("list.xjb") : "", c.list);
    }
    // Saved under another name that leads to the file read, a changed one is asked about too.
    dir.write("list.xjb", ORIGINAL);
    std::filesystem::remove(dir.path() / "new.xjb");
    ASSERT_EQ(link("list.xjb", "alias.xjb"), 0);
    const ProgramRun alias = run_changing(TO_PROMPT + "calias.xjb\r", rewrite);
    EXPECT_EQ(row_text(alias.screen, 20),
              pad(10) + " 'alias.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT");
}

// Another process changes the file while the save is under way, after the plan looked at it: in
// the flush of the temporary file, or in the reservation of a save in place (one the file system
// refuses too). The save stops with
// the question, and the other's text stays.
std::function<void()> change_during_save;
int fsync_changing(int fd) {
    if (change_during_save) {
        std::exchange(change_during_save, nullptr)();
    }
    return real_calls.fsync(fd);
}
// Set: the reservation is refused as a file system without one refuses it, after the change.
bool reservation_refused = false;
int reserve_changing(int fd, off_t size) {
    if (change_during_save) {
        std::exchange(change_during_save, nullptr)();
    }
    if (reservation_refused) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_calls.reserve(fd, size);
}

TEST_F(SavePrompt, AChangeDuringTheSaveItselfIsAskedAboutNotWrittenOver) {
    const std::string other = "OTHER\r\n";
    struct Case {
        const char* name;
        bool in_place;
        std::function<void()> change;
        std::string list;            // list.xjb afterwards, through any link
        std::string twin;            // its second name afterwards, in place
        bool no_reservation = false; // in place, on a file system that cannot reserve
    };
    auto rewrite = [&] { dir.write("list.xjb", other); };
    // The name turned into a link to another file: no "too many links", a change.
    auto into_link = [&] {
        dir.write("other.dat", other);
        std::filesystem::remove(dir.path() / "list.xjb");
        symlink("other.dat", "list.xjb");
    };
    const Case cases[] = {
        {"rewritten_by_rename", false, rewrite, other, ""},
        {"rewritten_in_place", true, rewrite, other, other},
        {"turned_into_a_link_by_rename", false, into_link, other, ""},
        {"turned_into_a_link_in_place", true, into_link, other, ORIGINAL},
        {"rewritten_in_place_without_reservation", true, rewrite, other, other, true},
    };
    save_calls().fsync = fsync_changing;
    save_calls().reserve = reserve_changing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.path() / "list.xjb");
        std::filesystem::remove(dir.path() / "twin.xjb");
        std::filesystem::remove(dir.path() / "other.dat");
        dir.write("list.xjb", ORIGINAL);
        if (c.in_place) {
            ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
        }
        change_during_save = c.change;
        reservation_refused = c.no_reservation;
        const ProgramRun asked = run("y");
        EXPECT_FALSE(change_during_save) << "the change was not made";
        EXPECT_EQ(row_text(asked.screen, 20),
                  pad(10) + " 'list.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT");
        EXPECT_EQ(dir.read("list.xjb"), c.list);
        if (c.in_place) {
            EXPECT_EQ(dir.read("twin.xjb"), c.twin);
        }
        // Y at the question writes over the file as the question found it.
        dir.write("list.xjb", ORIGINAL);
        change_during_save = c.change;
        const ProgramRun yes = run("yy");
        EXPECT_TRUE(yes.ended);
        EXPECT_EQ(dir.read("list.xjb"), SAVED);
    }
    reservation_refused = false;
}

// A change of the same size whose modification time was put back (touch -r, cp -p) still moves
// the change time, which nobody can set back.
TEST_F(SavePrompt, AChangeWithItsModificationTimePutBackIsStillSeen) {
    auto same_size_same_mtime = [&] {
        struct stat before {};
        stat("list.xjb", &before);
        std::string text = ORIGINAL;
        text[0] = 'X';
        dir.write("list.xjb", text);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        utimensat(AT_FDCWD, "list.xjb", times, 0);
    };
    const ProgramRun r = run_changing(TO_PROMPT + "y", same_size_same_mtime);
    EXPECT_EQ(row_text(r.screen, 20),
              pad(10) + " 'list.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT");
}

// Passes keys on from another script, and does something to the disk the first time the
// changed-on-disk question shows.
class SwapAtQuestion : public KeySource {
  public:
    SwapAtQuestion(KeySource& keys, std::function<void()> change)
        : keys_(keys), change_(std::move(change)) {}
    std::uint8_t read_key(Screen& screen) override {
        if (change_ && row_has(screen, 20, "CHANGED ON DISK")) {
            std::exchange(change_, nullptr)();
        }
        return keys_.read_key(screen);
    }

  private:
    KeySource& keys_;
    std::function<void()> change_;
};

// A name that is a link: the question says which file Y writes.
TEST_F(SavePrompt, TheChangedQuestionNamesTheFileALinkLeadsTo) {
    std::filesystem::create_directory(dir.path() / "real");
    dir.write("real/target.dat", ORIGINAL);
    std::filesystem::remove(dir.path() / "list.xjb");
    ASSERT_EQ(symlink("real/target.dat", "list.xjb"), 0);
    const ProgramRun r =
        run_changing(TO_PROMPT + "y", [&] { dir.write("real/target.dat", "OTHER\r\n"); });
    EXPECT_EQ(row_text(r.screen, 20),
              pad(10) + " 'list.xjb' CHANGED ON DISK: Y OVERWRITES IT, OTHER KEYS KEEP IT");
    EXPECT_EQ(row_text(r.screen, 21), pad(10) + " THE LINK LEADS TO 'real/target.dat'");
    // The link swapped for one to another file after the question: Y writes neither, since
    // neither is the file the user was asked about.
    dir.write("real/target.dat", ORIGINAL);
    dir.write("elsewhere.dat", "ELSEWHERE\r\n");
    ChangingKeys script(TO_PROMPT + "yy", [&] { dir.write("real/target.dat", "OTHER\r\n"); });
    SwapAtQuestion swap(script, [&] {
        std::filesystem::remove(dir.path() / "list.xjb");
        symlink("elsewhere.dat", "list.xjb");
    });
    Console con(swap);
    EditState state{};
    try {
        main_menu(con, state);
    } catch (const ScriptExhausted&) {
    }
    EXPECT_TRUE(row_has(con.screen, 20, "CANNOT SAVE 'list.xjb': IT CHANGED ON DISK"));
    EXPECT_EQ(dir.read("real/target.dat"), "OTHER\r\n");
    EXPECT_EQ(dir.read("elsewhere.dat"), "ELSEWHERE\r\n");
}

// A file whose inode flags a new file could be given keeps them; the test needs a file system
// that keeps the nodump flag.
TEST_F(SavePrompt, TheInodeFlagsAreKept) {
    if (!platform_traits().inode_flags) {
        GTEST_SKIP() << "the generic POSIX build keeps no inode flags";
    }
    const int fd = open("list.xjb", O_RDONLY);
    int flags = 0;
    const bool has_flags = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_NODUMP_FL;
    const bool set = has_flags && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    if (!set) {
        GTEST_SKIP() << "this file system keeps no nodump flag: " << std::strerror(errno);
    }
    struct stat before {};
    stat("list.xjb", &before);
    run("y");
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    const int after = open("list.xjb", O_RDONLY);
    int now = 0;
    ASSERT_EQ(ioctl(after, FS_IOC_GETFLAGS, &now), 0);
    struct stat st {};
    fstat(after, &st);
    close(after);
    EXPECT_NE(now & FS_NODUMP_FL, 0);
    EXPECT_NE(st.st_ino, before.st_ino); // by rename: the new file got the flag
}

// A sysctl set for one test and put back after it.
class ScopedSysctl {
  public:
    ScopedSysctl(const char* path, const char* value) : path_(path) {
        std::FILE* f = std::fopen(path, "r");
        if (f == nullptr || std::fgets(old_, sizeof old_, f) == nullptr) {
            if (f != nullptr) {
                std::fclose(f);
            }
            return;
        }
        std::fclose(f);
        set_ = write(value);
    }
    ~ScopedSysctl() {
        if (set_) {
            write(old_);
        }
    }
    ScopedSysctl(const ScopedSysctl&) = delete;
    ScopedSysctl& operator=(const ScopedSysctl&) = delete;
    bool set() const { return set_; }

  private:
    bool write(const char* value) const {
        std::FILE* f = std::fopen(path_, "w");
        if (f == nullptr) {
            return false;
        }
        const bool ok = std::fputs(value, f) >= 0;
        return std::fclose(f) == 0 && ok;
    }
    const char* path_;
    char old_[16] = "";
    bool set_ = false;
};

// Keys typed before the question showed do not answer it: "yy" at once saves, then the second y
// is dropped and the key after the question answers it.
TEST_F(SavePrompt, KeysTypedBeforeTheChangedQuestionDoNotAnswerIt) {
    const std::string other = "SOMEONE\r\nELSE\r\n";
    struct Case {
        const char* name;
        std::string after; // typed after the question showed
        std::string list;  // list.xjb afterwards
    };
    const Case cases[] = {
        {"then_n_keeps_it", "na", other},
        {"then_y_overwrites", "y", SAVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("list.xjb", ORIGINAL);
        ChangingKeys script(TO_PROMPT, [&] { dir.write("list.xjb", other); });
        script.add_typed_together("yy");
        script.add(c.after);
        Console con(script);
        auto state = std::make_unique<EditState>();
        EXPECT_NO_THROW(main_menu(con, *state));
        EXPECT_EQ(script.remaining(), 0U);
        EXPECT_EQ(dir.read("list.xjb"), c.list);
    }
}

// The same for the EXISTS question: the name and Enter typed with a y at once, as a paste or a
// quick hand gives them, write over nothing; only the key after the question answers it.
TEST_F(SavePrompt, KeysTypedBeforeTheExistsQuestionDoNotAnswerIt) {
    const std::string taken = "something else entirely\r\n";
    struct Case {
        const char* name;
        std::string after; // typed after the question showed
        std::string taken; // taken.jbk afterwards
    };
    const Case cases[] = {
        {"then_n_keeps_it", "na", taken},
        {"then_y_overwrites", "y", SAVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("taken.jbk", taken);
        ScriptedKeys script(TO_PROMPT);
        script.add_typed_together("ctaken.jbk\ry");
        script.add(c.after);
        Console con(script);
        auto state = std::make_unique<EditState>();
        EXPECT_NO_THROW(main_menu(con, *state));
        EXPECT_EQ(script.remaining(), 0U);
        EXPECT_EQ(dir.read("taken.jbk"), c.taken);
        EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    }
}

constexpr uid_t NOBODY = 65534;

// With fs.protected_symlinks, a link another user planted in a sticky directory is not followed
// by the kernel for root; a save follows it no further than the kernel does.
TEST_F(SavePrompt, ALinkAnotherUserPlantedInAStickyDirectoryIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: to plant the link as another user";
    }
    const ScopedSysctl protect("/proc/sys/fs/protected_symlinks", "1");
    if (!protect.set()) {
        GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
    }
    chmod(dir.path().c_str(), 01777);
    for (const bool victim_exists : {true, false}) {
        SCOPED_TRACE(victim_exists ? "to a file" : "to a missing file");
        std::filesystem::remove(dir.path() / "victim.dat");
        std::filesystem::remove(dir.path() / "new.xjb");
        if (victim_exists) {
            dir.write("victim.dat", "VICTIM\r\n");
        }
        ASSERT_EQ(symlink("victim.dat", "new.xjb"), 0);
        ASSERT_EQ(lchown("new.xjb", NOBODY, NOBODY), 0);
        const ProgramRun r = run("cnew.xjb\r");
        EXPECT_EQ(row_text(r.screen, 20), error_row("new.xjb", "PERMISSION DENIED"));
        EXPECT_EQ(dir.exists("victim.dat") ? dir.read("victim.dat") : "(none)",
                  victim_exists ? "VICTIM\r\n" : "(none)");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "new.xjb"));
    }
    chmod(dir.path().c_str(), 0755);
}

// --- As an ordinary user: what a save by rename would change or refuse.

// Runs the keys as the program would run for user nobody (when the tests run as root; as the
// user they run as otherwise), in a child process. True when the program ended.
bool run_as_user(const std::string& keys) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(2);
        }
        _exit(run_program(keys).ended ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SavePrompt, AsAnOrdinaryUserASharedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: to give the file to another user";
    }
    chmod(dir.path().c_str(), 0777);
    ASSERT_EQ(chown("list.xjb", 0, 0), 0);
    chmod("list.xjb", 0666);
    ASSERT_TRUE(run_as_user(TO_PROMPT + "y"));
    struct stat st {};
    stat("list.xjb", &st);
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
}

TEST_F(SavePrompt, AsAnOrdinaryUserAWritableFileInAReadOnlyDirectoryIsSaved) {
    chmod("list.xjb", 0666);
    ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
    chmod(dir.path().c_str(), 0555);
    const bool ended = run_as_user(TO_PROMPT + "y");
    chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(ended);
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_EQ(dir.read("twin.xjb"), SAVED);
    EXPECT_EQ(links_of("twin.xjb"), 2u);
}

// An access control list giving user nobody read and write, as the kernel stores it.
std::string acl_for_nobody() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    const Entry entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, NOBODY}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
    std::string value(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return value;
}

std::string xattr_of(const char* file, const char* name) {
    char value[256];
    const ssize_t n = getxattr(file, name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

ino_t inode_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st.st_ino;
}

// A trusted attribute, which an ordinary user can neither list nor set: that user's save goes by
// rename all the same, whole for every reader, and the new file is without it.
TEST_F(SavePrompt, AsAnOrdinaryUserTheSaveGoesByRenameWithoutAttributesTheUserCannotSee) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: to set a trusted attribute";
    }
    chmod(dir.path().c_str(), 0777);
    ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
    if (setxattr("list.xjb", "trusted.zib", "root's", 6, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no trusted attributes: " << std::strerror(errno);
    }
    const ino_t before = inode_of("list.xjb");
    ASSERT_TRUE(run_as_user(TO_PROMPT + "y"));
    EXPECT_EQ(dir.read("list.xjb"), SAVED);
    EXPECT_NE(inode_of("list.xjb"), before);
    EXPECT_EQ(xattr_of("list.xjb", "trusted.zib"), "(none)");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xjb"});
}

TEST_F(SavePrompt, AsAnOrdinaryUserExtendedAttributesAndAnAclSurviveEitherKindOfSave) {
    if (!platform_traits().extended_attributes) {
        GTEST_SKIP() << "the generic POSIX build keeps no extended attributes or ACLs";
    }
    chmod(dir.path().c_str(), 0777);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        dir.write("list.xjb", ORIGINAL);
        std::filesystem::remove(dir.path() / "twin.xjb");
        if (geteuid() == 0) {
            ASSERT_EQ(chown("list.xjb", NOBODY, NOBODY), 0);
        }
        if (setxattr("list.xjb", "user.zib", "kept", 4, 0) != 0) {
            GTEST_SKIP() << "this file system keeps no user attributes: " << std::strerror(errno);
        }
        const std::string acl = acl_for_nobody();
        const bool has_acl =
            setxattr("list.xjb", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
        if (linked) {
            ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
        }
        const ino_t before = inode_of("list.xjb");
        ASSERT_TRUE(run_as_user(TO_PROMPT + "y"));
        EXPECT_EQ(dir.read("list.xjb"), SAVED);
        EXPECT_EQ(inode_of("list.xjb") == before, linked);
        EXPECT_EQ(xattr_of("list.xjb", "user.zib"), "kept");
        if (has_acl) {
            EXPECT_EQ(xattr_of("list.xjb", "system.posix_acl_access"), acl);
        } else {
            std::printf("skip - no ACL: the file system refused one\n");
        }
    }
}

} // namespace

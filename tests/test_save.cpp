#include "editor/safe_save.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        {"change_to_empty", "c\r", ORIGINAL, nullptr},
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

TEST_F(SavePrompt, ChangeNameAsksForTheNewNameAndReplacesAnExistingFile) {
    const ProgramRun asking = run("c");
    EXPECT_EQ(row_text(asking.screen, 18), pad(10) + "Change list.xjb to:");
    EXPECT_EQ(asking.screen.column, 30);
    dir.write("taken.jbk", "something else entirely\r\n");
    run("ctaken.jbk\r");
    EXPECT_EQ(dir.read("taken.jbk"), SAVED);
    EXPECT_EQ(dir.read("list.xjb"), ORIGINAL);
    // The name takes at most 12 characters.
    run("c123456789.xjbZZ\r");
    EXPECT_EQ(dir.read("123456789.xj"), SAVED);
}

TEST_F(SavePrompt, EscapeInTheNewNameBringsBackTheAnswersAndWritesNothing) {
    const ProgramRun question = run("");
    for (const std::string keys : {"cNEW\x1b", "c\x1b", "cNEW.XJB\x1b"}) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        fresh.write("list.xjb", ORIGINAL);
        std::filesystem::remove(fresh.path() / "saved.xjb");
        EXPECT_EQ(fresh.entries(), before);
    }
}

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
int fsync_io_error(int fd) {
    return fault_armed ? fail_once(EIO) : ::fsync(fd);
}
int close_io_error(int fd) {
    const int result = ::close(fd);
    return fault_armed ? fail_once(EIO) : result;
}
int rename_refused(const char* from, const char* to) {
    return fault_armed ? fail_once(EACCES) : ::rename(from, to);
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

} // namespace

// A save in place (the list has a second name): the file ends exactly at the new text, a step that
// fails leaves the old text or the new one and the screen says which, and a program stopped
// between the steps leaves a file that reads as one list or the other.
#include "save/in_place_save.hpp"
#include "save/safe_save.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const SaveCalls REAL_CALLS = save_calls();

std::string pad(int columns) {
    return std::string(static_cast<std::size_t>(columns - 1), ' ');
}

nlink_t links_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st.st_nlink;
}

// The keys that open the only list, give line `line` the text `text`, end editing and say Y.
std::string replace_and_save(int line, const std::string& text) {
    return "20\r\r" + std::to_string(line) + "\r" + text + "\r\ry";
}

class InPlaceSave : public testing::Test {
  protected:
    void TearDown() override { save_calls() = REAL_CALLS; }
    // list.xjb with old as its text and a second name, twin.xjb: a save goes in place.
    void linked(const std::string& old) {
        std::filesystem::remove(dir.path() / "twin.xjb");
        dir.write("list.xjb", old);
        ASSERT_EQ(link("list.xjb", "twin.xjb"), 0);
    }
    TempDir dir;
};

TEST_F(InPlaceSave, TheFileEndsExactlyAtTheNewText) {
    const std::string old = "FIRST\r\nSECOND\r\n";
    struct Case {
        const char* name;
        int line;
        std::string text;
        std::string saved;
    };
    const Case cases[] = {
        {"one_byte_shorter", 2, "SECON", "FIRST\r\nSECON\r\n"},
        {"two_bytes_shorter", 2, "SECO", "FIRST\r\nSECO\r\n"},
        {"much_shorter", 1, "F", "F\r\nSECOND\r\n"},
        {"the_same_length", 2, "SECONX", "FIRST\r\nSECONX\r\n"},
        {"one_byte_longer", 2, "SECONDS", "FIRST\r\nSECONDS\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linked(old);
        const ProgramRun r = run_program(replace_and_save(c.line, c.text));
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(dir.read("list.xjb"), c.saved);
        EXPECT_EQ(dir.read("twin.xjb"), c.saved);
        EXPECT_EQ(links_of("list.xjb"), 2u);
    }
}

// What the file holds at each flush and at the cut, as a program killed there would leave it:
// from the write on, a reading (which ends at the first Ctrl-Z) gets the new list.
std::vector<std::string> seen_at_each_step;
std::string file_bytes(int fd) {
    std::string bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return bytes;
}
int fsync_seen(int fd) {
    seen_at_each_step.push_back(file_bytes(fd));
    return REAL_CALLS.fsync(fd);
}
int truncate_seen(int fd, off_t size) {
    seen_at_each_step.push_back(file_bytes(fd));
    return REAL_CALLS.truncate(fd, size);
}

TEST_F(InPlaceSave, StoppedAfterTheWriteTheFileReadsAsTheNewList) {
    const std::string old = "FIRST.LINE\r\nSECOND.LINE\r\nTHIRD.LINE\r\n";
    struct Case {
        const char* name;
        std::string text;  // the new line 1
        std::string saved; // the new list
        std::size_t steps; // flushes and cuts
    };
    const Case cases[] = {
        {"shorter", "F", "F\r\nSECOND.LINE\r\nTHIRD.LINE\r\n", 3},
        {"longer", "FIRST.LINE.MADE.LONGER",
         "FIRST.LINE.MADE.LONGER\r\nSECOND.LINE\r\nTHIRD.LINE\r\n", 1},
    };
    save_calls().fsync = fsync_seen;
    save_calls().truncate = truncate_seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linked(old);
        seen_at_each_step.clear();
        EXPECT_TRUE(run_program(replace_and_save(1, c.text)).ended);
        EXPECT_EQ(dir.read("twin.xjb"), c.saved);
        ASSERT_EQ(seen_at_each_step.size(), c.steps);
        for (const std::string& seen : seen_at_each_step) {
            EXPECT_EQ(seen.substr(0, seen.find('\x1a')), c.saved);
        }
    }
}

// Faults that strike the write, the cut or the flush after it, each in the way a real disk or
// file system gives it.
// The first write takes part of the text, past the old end; the next fails; later ones pass.
int writes_to_pass = 0;
ssize_t write_past_the_old_end_then_fail(int fd, const void* data, std::size_t size) {
    if (writes_to_pass-- == 2) {
        return REAL_CALLS.write(fd, data, size < 10 ? size : 10);
    }
    if (writes_to_pass == 0) {
        errno = EIO;
        return -1;
    }
    return REAL_CALLS.write(fd, data, size);
}
// btrfs clears the rest of the block at the new end before a cut that then finds no room.
int truncate_clearing_then_no_room(int fd, off_t size) {
    const std::string zeros(static_cast<std::size_t>(lseek(fd, 0, SEEK_END) - size), '\0');
    static_cast<void>(pwrite(fd, zeros.data(), zeros.size(), size));
    errno = ENOSPC;
    return -1;
}
int fsyncs_before_failing = 0;
int fsync_fails_after_the_cut(int fd) {
    if (fsyncs_before_failing-- > 0) {
        return REAL_CALLS.fsync(fd);
    }
    errno = EIO;
    return -1;
}

TEST_F(InPlaceSave, AFailedStepLeavesTheOldTextOrTheNewAndTheScreenSaysWhich) {
    // Longer than all that is kept of an old text, so a cut of it cannot be undone; the comment
    // line ends the list at two lines.
    std::string huge = "A\r\nB\r\n;";
    huge.resize(OLD_TEXT_KEPT_MAX + 100, 'x');
    struct Case {
        const char* name;
        std::string old;
        int line;
        std::string text;
        void (*inject)();
        std::string reason;
        std::string note;  // row 21
        std::string after; // the file, under both names
    };
    const std::string back = pad(10) + " THE OLD TEXT WAS PUT BACK";
    const Case cases[] = {
        // The partial write passed the old end: the file is cut back to it.
        {"a_write_that_grew_the_file", "A\r\n", 1, std::string(30, 'x'),
         [] {
             save_calls().write = write_past_the_old_end_then_fail;
             writes_to_pass = 2;
         },
         "THE DISK REPORTED AN ERROR", back, "A\r\n"},
        {"a_cut_that_cleared_the_old_end", "FIRST.LINE\r\nSECOND.LINE\r\n", 1, "F",
         [] { save_calls().truncate = truncate_clearing_then_no_room; }, "THE DISK IS FULL", back,
         "FIRST.LINE\r\nSECOND.LINE\r\n"},
        {"the_flush_after_a_cut_that_cannot_be_undone", huge, 1, "Z",
         [] {
             save_calls().fsync = fsync_fails_after_the_cut;
             fsyncs_before_failing = 1;
         },
         "THE DISK REPORTED AN ERROR", pad(10) + " THE FILE HOLDS THE NEW TEXT", "Z\r\nB\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linked(c.old);
        save_calls() = REAL_CALLS;
        c.inject();
        const ProgramRun failed = run_program(replace_and_save(c.line, c.text));
        ASSERT_FALSE(failed.ended);
        EXPECT_EQ(row_text(failed.screen, 20),
                  pad(10) + " CANNOT SAVE 'list.xjb': " + c.reason + ", PRESS A KEY");
        EXPECT_EQ(row_text(failed.screen, 21), c.note);
        for (const char* name : {"list.xjb", "twin.xjb"}) {
            const std::string now = dir.read(name);
            EXPECT_TRUE(now == c.after) << name << " begins " << now.substr(0, 40);
        }
        EXPECT_EQ(links_of("twin.xjb"), 2u);
    }
}

// A run of the program under a file-size limit, in a child process: rows 20 and 21 at its end.
std::string rows_under_limit(rlim_t limit, const std::string& keys) {
    int rows_pipe[2];
    if (pipe(rows_pipe) != 0) {
        return "(no pipe)";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(rows_pipe[0]);
        const struct rlimit fsize { limit, limit };
        signal(SIGXFSZ, SIG_IGN); // as the program itself has it
        setrlimit(RLIMIT_FSIZE, &fsize);
        const ProgramRun r = run_program(keys);
        const std::string rows = row_text(r.screen, 20) + "|" + row_text(r.screen, 21);
        static_cast<void>(::write(rows_pipe[1], rows.data(), rows.size()));
        _exit(0);
    }
    close(rows_pipe[1]);
    std::string rows;
    char block[256];
    for (ssize_t n; (n = read(rows_pipe[0], block, sizeof block)) > 0;) {
        rows.append(block, static_cast<std::size_t>(n));
    }
    close(rows_pipe[0]);
    waitpid(child, nullptr, 0);
    return rows;
}

// A text that ends past the limit is refused before a byte changes; one that ends at it is saved
// whole, though the old file was longer than the limit and the end mark has no room under it.
TEST_F(InPlaceSave, UnderAFileSizeLimitTheTextIsSavedWholeOrNotAtAll) {
    const std::string old = "FIRST.LINE\r\nSECOND.LINE\r\nTHIRD.LINE\r\n"; // 37 bytes
    const std::string saved = "F\r\nSECOND.LINE\r\nTHIRD.LINE\r\n";        // 28 bytes
    struct Case {
        const char* name;
        rlim_t limit;
        std::string rows;
        std::string after;
    };
    const Case cases[] = {
        {"past_the_limit", 27,
         pad(10) + " CANNOT SAVE 'list.xjb': THE FILE PASSES A SIZE LIMIT, PRESS A KEY|", old},
        {"at_the_limit", 28, "|", saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linked(old);
        EXPECT_EQ(rows_under_limit(c.limit, replace_and_save(1, "F")), c.rows);
        EXPECT_EQ(dir.read("twin.xjb"), c.after);
    }
}

} // namespace

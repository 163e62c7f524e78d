// The words of a failed open or save: the table's, and for every other errno value the system's
// own, in capitals and within the screen's room; and one such failure met for real.
#include "files/file_error.hpp"
#include "files/file_reasons.hpp"
#include "support/screen_text.hpp"
#include "support/temp_dir.hpp"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(FileReasons, TheTablesWordsAndTheSystemsForTheRest) {
    struct Case {
        std::error_code error;
        const char* screen;
        const char* check;
    };
    const Case cases[] = {
        {FileError::NotRegular, "IT IS NOT A REGULAR FILE", "not a regular file"},
        {errno_code(ENOSPC), "THE DISK IS FULL", "No space left on device"},
        {errno_code(EIO), "THE DISK REPORTED AN ERROR", "Input/output error"},
        {errno_code(EAGAIN), "THE FILE IS IN USE", "the file is in use by another program"},
        // Without words of the table's: the system's, in capitals.
        {errno_code(ETXTBSY), "TEXT FILE BUSY", "Text file busy"},
        {errno_code(ESTALE), "STALE FILE HANDLE", "Stale file handle"},
        {std::error_code(EBADMSG, std::system_category()), "BAD MESSAGE", "Bad message"},
        // Longer than the room: cut after the last word that fits.
        {errno_code(ENOTCONN), "TRANSPORT ENDPOINT IS NOT", "Transport endpoint is not connected"},
        {errno_code(9999), "UNKNOWN ERROR 9999", "Unknown error 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        EXPECT_STREQ(screen_reason(c.error), c.screen);
        EXPECT_STREQ(check_reason(c.error), c.check);
    }
}

// No errno value is told as another's: each has words of its own, in capitals, that fit.
TEST(FileReasons, EveryErrnoValueHasWordsThatFit) {
    for (int value = 1; value < 134; ++value) {
        SCOPED_TRACE(value);
        const std::string words = screen_reason(errno_code(value));
        EXPECT_FALSE(words.empty());
        EXPECT_LE(words.size(), SCREEN_REASON_MAX);
        EXPECT_EQ(words == "THE DISK REPORTED AN ERROR", value == EIO);
        for (const char c : words) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                        !std::isalpha(static_cast<unsigned char>(c)))
                << words;
        }
    }
}

// Another program holds a read lease on the list: the save's open for writing, which does not
// wait, fails with EWOULDBLOCK, and the screen says why in words of their own.
TEST(FileReasons, ASaveAgainstAnotherProgramsLeaseSaysTheFileIsInUse) {
    TempDir dir;
    dir.write("list.xjb", "OLD\r\n");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        close(ready[0]);
        close(release[1]); // so that the parent's close ends the wait below
        // The lease's break is told by SIGIO, which would end the holder before it lets go.
        signal(SIGIO, SIG_IGN);
        const int fd = open("list.xjb", O_RDONLY | O_CLOEXEC);
        const char taken = fd >= 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 'y' : 'n';
        static_cast<void>(write(ready[1], &taken, 1));
        char ignored = 0;
        static_cast<void>(read(release[0], &ignored, 1));
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    if (taken != 'y') {
        close(release[1]);
        waitpid(holder, nullptr, 0);
        GTEST_SKIP() << "no lease could be taken here (fs.leases-enable, or the file system)";
    }
    const ProgramRun run = run_program("20\r\r1\rNEW\r\ry");
    close(release[1]);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(row_text(run.screen, 20),
              std::string(9, ' ') + " CANNOT SAVE 'list.xjb': THE FILE IS IN USE, PRESS A KEY");
    EXPECT_EQ(dir.read("list.xjb"), "OLD\r\n");
}

} // namespace

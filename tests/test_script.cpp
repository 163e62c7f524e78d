// zibedit's list commands (--print, --add, --replace, --delete, --ensure, --remove), run as a
// script runs them: the real binary, no terminal, on real files in a fresh directory; the bytes
// of each file before and after, standard output and error, and the exit status.
#include "support/temp_dir.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The same id is spelled out as 65534 in the setpriv arguments of start(). The tests give files to
// this id and then run the program as it, so the two have to change together.
constexpr uid_t NOBODY = 65534;

// The result of one finished run. A status of -1 means that the program could not be started or
// waited for; no expected status in the tests is negative, so such a run cannot pass for a good
// one.
struct ScriptRun {
    std::string out, err;
    int status = -1;
};

// Callers fill this by position, as in {c.locale, false, {}}, so the order of the fields is part
// of its use: a new field belongs at the end, with a default.
struct Options {
    std::string locale = "C.UTF-8";
    bool as_nobody = false;
    std::vector<std::string> env; // more of the environment
};

// Starts the binary with args in the current directory, its input from /dev/null, its output to
// files outside it, every signal at its default and none blocked, whatever the test runner has.
pid_t start(const std::vector<std::string>& args, const Options& options,
            const std::string& outputs) {
    // The strings live here and argv below only points into them, so every insertion has to be
    // done before the first pointer is taken: a later one could move the strings and leave argv
    // dangling.
    std::vector<std::string> words = {ZIB_EDITOR_PATH};
    if (options.as_nobody) {
        // setpriv changes the ids and then runs the rest of its arguments in its own place, so the
        // pid that is waited for is still the program's. Clearing the groups matters as well:
        // root's supplementary groups would otherwise go on granting access that user nobody does
        // not have.
        words.insert(words.begin(),
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The loop goes by reference because data() of a copy would point to a string that is gone at
    // the end of the round.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // posix_spawn finds the end of the arguments by this null pointer, and the end of the
    // environment by the one added to envp.
    argv.push_back(nullptr);
    // The environment is built from nothing rather than copied from the test runner, so a variable
    // set there cannot change a result. LC_ALL outranks the other locale variables, which makes it
    // enough to fix the character set.
    std::vector<std::string> env = {"LC_ALL=" + options.locale};
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these opens before it executes anything. Under as_nobody the output
    // files are therefore opened with root's rights, and the program inherits descriptors that it
    // could not have opened itself.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = outputs + ".out";
    const std::string err = outputs + ".err";
    // Output goes to files and not to pipes, so the program cannot block on a full pipe while
    // finish() waits for its end before reading. O_TRUNC clears what an earlier run under the same
    // name may have left.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    // An empty mask blocks nothing, and the full set names each signal to be put back to its
    // default. Both an ignored signal and a blocked one outlive an exec, so without this a runner
    // that ignores SIGTERM would pass that on and upset the tests that send signals.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The two sets above count for nothing unless their flags are set here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn takes argv[0] as a path and does not search PATH, unlike posix_spawnp.
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn reports an error through its return value, and pid cannot be relied on then. The
    // -1 given instead is what finish() takes as a program that did not start.
    return spawned == 0 ? pid : -1;
}

// Returns the bytes of the file as they are, zero bytes and CR LF included. A file that cannot be
// opened gives an empty string and no test failure, so it looks the same as an empty one.
std::string slurp(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

// Waits for the program first and reads its output files afterwards, since they are complete only
// once it has ended. The files are left in place for the caller to remove.
ScriptRun finish(pid_t pid, const std::string& outputs) {
    ScriptRun run;
    int status = 0;
    // The test for a negative pid has to come first: waitpid(-1) would wait for any child of the
    // test runner instead of failing.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "the program did not start";
        return run;
    }
    // This is the shell's way to fold both endings into one number: an exit with 2 gives 2, death
    // by SIGTERM (15) gives 143, by SIGSEGV (11) 139. Stopped children are not asked for in
    // waitpid, so an ending that is no exit is a signal.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(outputs + ".out");
    run.err = slurp(outputs + ".err");
    return run;
}

// Where a run's output goes: beside the test's directory, so no listing of it shows them.
std::string outputs_of(const TempDir& dir) {
    // For a directory /tmp/t this gives /tmp/t.run, to which start() and finish() add .out and
    // .err. The name is fixed for each directory, so two runs in one directory must follow each
    // other and not overlap.
    return dir.path().string() + ".run";
}

// One whole run: start, wait, collect, clean up. The directory is used just to place the output
// files; the file names in args are relative, so dir has to be the current directory when this is
// called.
ScriptRun zibedit(const TempDir& dir, const std::vector<std::string>& args,
                  const Options& options = {}) {
    const std::string outputs = outputs_of(dir);
    ScriptRun run = finish(start(args, options, outputs), outputs);
    // The output files have been read into run by now. They lie outside the test's directory and
    // are removed here by name.
    unlink((outputs + ".out").c_str());
    unlink((outputs + ".err").c_str());
    return run;
}

// Both ends are included: lines(1, 3) is L1, L2 and L3, each ended by CR LF, and lines(2, 20) has
// 19 lines. A from greater than to gives an empty string.
std::string lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        out += "L" + std::to_string(i) + "\r\n";
    }
    return out;
}

// The usual starting file: two lines, already in the form a save writes, so that the expected text
// after an --add is simply LIST plus the new line.
const std::string LIST = "C:\\TMP\\*.*\r\nD:\\CACHE\r\n";
// A defaults file with its five lines. DFT4 is the same without the last, so DFT4 + "/v720\r\n" is
// again a file of five.
const std::string DFT = "C:\\DATA\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n";
const std::string DFT4 = "C:\\DATA\\\r\nA:\\\r\nWORK\r\nXJB\r\n";
// These markers stand in the same fields as real file contents and are compared by their text, as
// those fields are std::string. A case can therefore not use a file that holds exactly one of
// these words.
constexpr const char* SAME = "<same>";       // the file as it was
constexpr const char* MISSING = "<missing>"; // no file of that name
constexpr const char* FIFO = "<fifo>";
constexpr const char* DIRECTORY = "<dir>";

// One row of the table: a file to make, a command to run and what must be true afterwards. The
// rows are filled by position. The two fields with defaults come last so that most rows can stop
// at status; a row that sets mode has to spell out locale too, as read_only_file does.
struct Case {
    const char* label;
    std::string name;   // the file the case makes
    std::string before; // its bytes, or MISSING, FIFO, DIRECTORY
    std::vector<std::string> args;
    // Not looked at when before is FIFO or DIRECTORY: the test returns ahead of that check.
    std::string after; // the bytes afterwards, or SAME or MISSING
    std::string out;
    std::string err;
    int status;
    std::string locale = "C.UTF-8";
    // Applied to a regular file that the test writes; the FIFO and the directory get fixed modes
    // of their own.
    mode_t mode = 0644;
};

// GoogleTest finds this function by its name and the type of its argument, and prints the label
// with a failing case. Without it the message would show the raw bytes of the struct. The label is
// no part of the test's name, which ends in the row's index.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

// Holds no state: the directory is made in the test's body, so the rows share nothing and can run
// alone or in any order.
class ListCommand : public testing::TestWithParam<Case> {};

// Makes the row's file, runs the command once, then compares output, errors, status and finally
// the disk. Set-up uses ASSERT, as a run on the wrong file says nothing; the results use EXPECT,
// so that one failing row shows all its differences at once.
TEST_P(ListCommand, ChangesTheFileAsTheEditorWouldOrRefuses) {
    const Case& c = GetParam();
    TempDir dir;
    if (c.before == FIFO) {
        ASSERT_EQ(mkfifo(c.name.c_str(), 0644), 0);
    } else if (c.before == DIRECTORY) {
        ASSERT_EQ(mkdir(c.name.c_str(), 0755), 0);
    } else if (c.before != MISSING) {
        dir.write(c.name, c.before);
        // Done after the write, so that a mode such as 0444 cannot stand in the way of filling the
        // file, and the umask has no part in the result.
        chmod(c.name.c_str(), c.mode);
    }
    const ScriptRun run = zibedit(dir, c.args, {c.locale, false, {}});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    // There are no bytes to compare here, and opening a FIFO to read it would wait for a writer
    // that does not come.
    if (c.before == FIFO || c.before == DIRECTORY) {
        return;
    }
    // SAME is turned into the bytes the file began with, so one comparison serves rows that change
    // the file and rows that must not. A missing file is likewise read as the MISSING marker,
    // which makes absence one more value to compare.
    const std::string after = c.after == SAME ? c.before : c.after;
    EXPECT_EQ(dir.exists(c.name) ? dir.read(c.name) : MISSING, after);
    // Nothing else is left behind: no temporary file of a save.
    EXPECT_EQ(dir.entries().size(), after == MISSING ? 0U : 1U);
}

// The form of one refusal on standard error: error("A.XJB", "is a directory") is "A.XJB: error: is
// a directory" and a line feed. Since the line end is included, a command that reports several
// texts is expected as several calls joined in the order of the arguments.
std::string error(const std::string& file, const std::string& reason) {
    return file + ": error: " + reason + "\n";
}
// The two lines a wrong command line gives: what is wrong, then how the command is used. The
// arguments parameter is the part after the command's name, and differs between commands that take
// TEXT, N or both.
std::string usage(const std::string& command, const std::string& what,
                  const std::string& arguments) {
    return "zibedit: " + command + ": " + what + "\nusage: zibedit " + command + " " + arguments +
           "\n";
}
// A beginning to be completed by the caller, with "none can be added" or "none can be removed" and
// its hint.
const std::string KEPT_FIVE = "a defaults file keeps its five lines: ";
// An ending, with its own colon, to be put straight after the count of what a save would lose.
const std::string DROP = ": nothing written (--drop saves all the same)";

INSTANTIATE_TEST_SUITE_P(
    Commands, ListCommand,
    testing::Values(
        // --print: the list as the editor shows it.
        Case{"print_exclude",
             "A.XJB",
             LIST,
             {"--print", "A.XJB"},
             SAME,
             "C:\\TMP\\*.*\nD:\\CACHE\n",
             "",
             0},
        Case{"print_cuts_comments_shows_blank_lines_and_the_pc_glyphs",
             "A.JBK",
             "C:\\CAF\x82 ; the cafe\r\n\r\nX\tY\r\n",
             {"--print", "A.JBK"},
             SAME,
             "C:\\CAF\xC3\xA9\n\nX\\x09Y\n",
             "",
             0},
        Case{"print_outside_utf8_escapes_what_the_locale_lacks",
             "A.JBK",
             "C:\\CAF\x82\r\n",
             {"--print", "A.JBK"},
             SAME,
             "C:\\CAF\\x82\n",
             "",
             0,
             "C"},
        Case{"print_defaults_of_four_lines_shows_the_fifth",
             "W.DFT",
             DFT4,
             {"--print", "W.DFT"},
             SAME,
             "C:\\DATA\\\nA:\\\nWORK\nXJB\n \n",
             "",
             0},
        Case{"print_not_a_settings_file",
             "A.TXT",
             LIST,
             {"--print", "A.TXT"},
             SAME,
             "",
             error("A.TXT", "not a settings file: the name ends in none of .DFT, .XJB, .JBK"),
             1},
        Case{"print_missing",
             "A.XJB",
             MISSING,
             {"--print", "A.XJB"},
             MISSING,
             "",
             error("A.XJB", "No such file or directory"),
             1},
        Case{"print_fifo_does_not_wait_for_a_writer",
             "P.XJB",
             FIFO,
             {"--print", "P.XJB"},
             SAME,
             "",
             error("P.XJB", "not a regular file"),
             1},
        Case{"add_to_a_fifo",
             "P.XJB",
             FIFO,
             {"--add", "P.XJB", "X"},
             SAME,
             "",
             error("P.XJB", "not a regular file"),
             1},
        Case{"print_directory",
             "D.XJB",
             DIRECTORY,
             {"--print", "D.XJB"},
             SAME,
             "",
             error("D.XJB", "is a directory"),
             1},
        // --add: after the last line, CR LF, a PC glyph from the locale's character.
        Case{"add_two_lines_to_an_exclude_list",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "E:\\NEW", "c:\\caf\xC3\xA9"},
             LIST + "E:\\NEW\r\nc:\\caf\x82\r\n",
             "",
             "",
             0},
        Case{"add_to_an_include_list_of_lf_lines",
             "A.JBK",
             "C:\\DOCS\\*.*\n",
             {"--add", "A.JBK", "D:\\MAIL\\*.*"},
             "C:\\DOCS\\*.*\r\nD:\\MAIL\\*.*\r\n",
             "",
             "",
             0},
        Case{"add_makes_a_new_list",
             "NEW.XJB",
             MISSING,
             {"--add", "NEW.XJB", "*.TMP"},
             "*.TMP\r\n",
             "",
             "",
             0},
        Case{"add_to_defaults",
             "W.DFT",
             DFT,
             {"--add", "W.DFT", "X"},
             SAME,
             "",
             error("W.DFT", KEPT_FIVE + "none can be added"),
             1},
        Case{"add_a_21st_line",
             "L.XJB",
             lines(1, 20),
             {"--add", "L.XJB", "X"},
             SAME,
             "",
             error("L.XJB", "the list is full (20 lines): TEXT \"X\" would be line 21"),
             1},
        Case{"add_two_where_the_second_is_the_21st_writes_neither",
             "L.XJB",
             lines(1, 19),
             {"--add", "L.XJB", "X", "Y"},
             SAME,
             "",
             error("L.XJB", "the list is full (20 lines): TEXT \"Y\" would be line 21"),
             1},
        Case{"add_to_a_list_with_a_comment",
             "A.XJB",
             "A ; why\r\n",
             {"--add", "A.XJB", "B"},
             SAME,
             "",
             error("A.XJB", "a save would leave out 1 comment" + DROP),
             1},
        Case{"add_with_drop_saves_without_the_comment",
             "A.XJB",
             "A ; why\r\n",
             {"--add", "--drop", "A.XJB", "B"},
             "A\r\nB\r\n",
             "",
             "",
             0},
        // As the editor's add: the new line takes the comment-only line's place, and the line
        // it hid joins the list again.
        Case{"add_fills_the_place_of_a_comment_line",
             "A.XJB",
             "A\r\n; old\r\nB\r\n",
             {"--add", "--drop", "A.XJB", "X"},
             "A\r\nX\r\nB\r\n",
             "",
             "",
             0},
        Case{"delete_in_a_list_with_hidden_lines_and_text_after_a_ctrl_z",
             "A.XJB",
             "A\r\n;\r\nB\r\nC\r\n\x1aJUNK",
             {"--delete", "A.XJB", "1"},
             SAME,
             "",
             error("A.XJB", "a save would leave out 1 comment, 2 hidden lines, 4 bytes after a "
                            "Ctrl-Z" +
                                DROP),
             1},
        Case{"add_to_a_list_with_a_line_a_zero_byte_cuts",
             "A.XJB",
             std::string("A\0B\r\nC\r\n", 8),
             {"--add", "A.XJB", "X"},
             SAME,
             "",
             error("A.XJB", "a save would leave out 1 line cut at a zero byte" + DROP),
             1},
        Case{"delete_in_a_list_of_22_lines",
             "L.XJB",
             lines(1, 22),
             {"--delete", "L.XJB", "1"},
             SAME,
             "",
             error("L.XJB", "a save would leave out 2 lines past 20" + DROP),
             1},
        Case{"delete_with_drop_in_a_list_of_22_lines",
             "L.XJB",
             lines(1, 22),
             {"--delete", "--drop", "L.XJB", "1"},
             lines(2, 20),
             "",
             "",
             0},
        // TEXT: the editor's 59 characters, CP437, and what the next load reads back.
        Case{"text_too_long",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", std::string(60, 'x')},
             SAME,
             "",
             error("A.XJB", "TEXT \"" + std::string(60, 'x') +
                                "\" is 60 characters long, more than the 59 a line holds"),
             1},
        Case{"text_of_59_characters",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", std::string(59, 'x')},
             LIST + std::string(59, 'x') + "\r\n",
             "",
             "",
             0},
        Case{"text_with_a_space_or_a_semicolon_or_a_tab",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "C:\\MY DOCS", "C:\\A;B", "C:\\A\tB"},
             SAME,
             "",
             error("A.XJB",
                   "TEXT \"C:\\MY DOCS\" holds a space: the next load would cut the line there") +
                 error("A.XJB", "TEXT \"C:\\A;B\" holds a ';': the next load would read the rest "
                                "as a comment") +
                 error("A.XJB", "TEXT \"C:\\A\\x09B\" holds a control byte, which no setting is "
                                "written with"),
             1},
        Case{"text_with_a_line_feed_or_a_ctrl_z",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "C:\\A\nB", "C:\\A\x1a"},
             SAME,
             "",
             error("A.XJB", "TEXT \"C:\\A\\x0aB\" holds a control byte the next load would "
                            "not read back") +
                 error("A.XJB", "TEXT \"C:\\A\\x1a\" holds a control byte the next load "
                                "would not read back"),
             1},
        Case{"text_with_a_character_cp437_lacks",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "C:\\\xE2\x82\xAC"},
             SAME,
             "",
             error("A.XJB", "TEXT \"C:\\\xE2\x82\xAC\" holds a character the PC's character set "
                            "(CP437) lacks: \"\xE2\x82\xAC\""),
             1},
        Case{"text_with_a_byte_no_character",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "C:\\\xFF"},
             SAME,
             "",
             error("A.XJB", "TEXT \"C:\\\\xff\" holds a byte that is no character of the "
                            "locale's character set: \"\\xff\""),
             1},
        Case{"text_empty",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", ""},
             SAME,
             "",
             error("A.XJB", "TEXT \"\" is empty: a line holds at least one character"),
             1},
        Case{"text_a_single_space_is_no_line_to_add",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", " "},
             SAME,
             "",
             error("A.XJB", "TEXT \" \" holds a space: the next load would cut the line there"),
             1},
        // --replace: the editor's replace, a single space making the line blank.
        Case{"replace_line_2",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "2", "E:\\X"},
             "C:\\TMP\\*.*\r\nE:\\X\r\n",
             "",
             "",
             0},
        Case{"replace_with_a_single_space_makes_a_blank_line",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "1", " "},
             "\r\nD:\\CACHE\r\n",
             "",
             "",
             0},
        Case{"replace_a_setting",
             "W.DFT",
             DFT,
             {"--replace", "W.DFT", "3", "HOME"},
             "C:\\DATA\\\r\nA:\\\r\nHOME\r\nXJB\r\n/v1440\r\n",
             "",
             "",
             0},
        Case{"replace_the_fifth_line_a_defaults_file_of_four_is_given",
             "W.DFT",
             DFT4,
             {"--replace", "W.DFT", "5", "/v720"},
             DFT4 + "/v720\r\n",
             "",
             "",
             0},
        Case{"replace_outside_the_list",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "3", "X"},
             SAME,
             "",
             error("A.XJB", "no line 3: the list has 2 lines"),
             1},
        Case{"replace_line_0",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "0", "X"},
             SAME,
             "",
             error("A.XJB", "no line 0: the list has 2 lines"),
             1},
        Case{"replace_in_an_empty_list",
             "E.XJB",
             "",
             {"--replace", "E.XJB", "1", "X"},
             SAME,
             "",
             error("E.XJB", "no line 1: the list has no lines"),
             1},
        Case{"replace_with_a_space_before_text",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "1", " X"},
             SAME,
             "",
             error("A.XJB", "TEXT \" X\" holds a space: the next load would cut the line there"),
             1},
        Case{"replace_in_a_missing_file",
             "A.XJB",
             MISSING,
             {"--replace", "A.XJB", "1", "X"},
             MISSING,
             "",
             error("A.XJB", "No such file or directory"),
             1},
        // --delete: the lines named, as the list was read, the rest closed up.
        Case{"delete_lines_1_and_3",
             "A.XJB",
             lines(1, 4),
             {"--delete", "A.XJB", "3", "1", "3"},
             "L2\r\nL4\r\n",
             "",
             "",
             0},
        Case{"delete_from_defaults",
             "W.DFT",
             DFT,
             {"--delete", "W.DFT", "5"},
             SAME,
             "",
             error("W.DFT", KEPT_FIVE + "none can be removed (a single space makes one blank)"),
             1},
        Case{"delete_outside_the_list_deletes_nothing",
             "A.XJB",
             LIST,
             {"--delete", "A.XJB", "1", "5"},
             SAME,
             "",
             error("A.XJB", "no line 5: the list has 2 lines"),
             1},
        // --ensure and --remove: lines compared as DOS compares names.
        Case{"ensure_a_line_there_in_another_case_writes_nothing",
             "A.XJB",
             "C:\\TMP ; c\r\n",
             {"--ensure", "A.XJB", "c:\\tmp"},
             SAME,
             "",
             "",
             0},
        Case{"ensure_adds_what_is_missing",
             "A.XJB",
             LIST,
             {"--ensure", "A.XJB", "d:\\cache", "E:\\X"},
             LIST + "E:\\X\r\n",
             "",
             "",
             0},
        Case{"ensure_makes_a_new_list",
             "N.JBK",
             MISSING,
             {"--ensure", "N.JBK", "C:\\"},
             "C:\\\r\n",
             "",
             "",
             0},
        Case{
            "ensure_a_setting_there", "W.DFT", DFT, {"--ensure", "W.DFT", "work"}, SAME, "", "", 0},
        Case{"ensure_a_setting_not_there",
             "W.DFT",
             DFT,
             {"--ensure", "W.DFT", "HOME"},
             SAME,
             "",
             error("W.DFT", KEPT_FIVE + "none can be added"),
             1},
        Case{"remove_every_equal_line",
             "A.XJB",
             "A\r\nB\r\na\r\nC\r\n",
             {"--remove", "A.XJB", "A", "c"},
             "B\r\n",
             "",
             "",
             0},
        Case{"remove_a_line_not_there_writes_nothing",
             "A.XJB",
             "A ; c\r\n",
             {"--remove", "A.XJB", "B"},
             SAME,
             "",
             "",
             0},
        Case{"remove_a_setting",
             "W.DFT",
             DFT,
             {"--remove", "W.DFT", "WORK"},
             SAME,
             "",
             error("W.DFT", KEPT_FIVE + "none can be removed (a single space makes one blank)"),
             1},
        // A file the save refuses.
        Case{"read_only_file",
             "A.XJB",
             LIST,
             {"--add", "A.XJB", "X"},
             SAME,
             "",
             error("A.XJB", "cannot save: the file is read-only"),
             1,
             "C.UTF-8",
             0444},
        // Wrong arguments: status 2, nothing read or written.
        Case{"usage_no_file",
             "A.XJB",
             LIST,
             {"--add"},
             SAME,
             "",
             usage("--add", "FILE is missing", "[--drop] FILE TEXT..."),
             2},
        Case{"usage_no_text",
             "A.XJB",
             LIST,
             {"--ensure", "A.XJB"},
             SAME,
             "",
             usage("--ensure", "TEXT is missing", "[--drop] FILE TEXT..."),
             2},
        Case{"usage_two_texts_to_replace",
             "A.XJB",
             LIST,
             {"--replace", "A.XJB", "1", "X", "Y"},
             SAME,
             "",
             usage("--replace", "one TEXT only, not also Y", "[--drop] FILE N TEXT"),
             2},
        Case{"usage_no_line_number",
             "A.XJB",
             LIST,
             {"--delete", "A.XJB", "first"},
             SAME,
             "",
             usage("--delete", "N is a line number, not first", "[--drop] FILE N..."),
             2},
        Case{"usage_drop_after_the_file",
             "A.XJB",
             "A ; c\r\n",
             {"--add", "A.XJB", "X", "--drop"},
             SAME,
             "",
             usage("--add", "--drop goes before FILE", "[--drop] FILE TEXT..."),
             2},
        Case{"usage_unknown_option",
             "A.XJB",
             LIST,
             {"--remove", "--force", "A.XJB", "X"},
             SAME,
             "",
             usage("--remove", "no such option: --force", "[--drop] FILE TEXT..."),
             2}));

// Several files: each printed or refused on its own, each line led by its place.
TEST(ListCommands, PrintsSeveralFilesEachLineLedByItsPlace) {
    // The missing file stands between two good ones, so the test also shows that a refusal does
    // not end the run: B.JBK is still printed.
    TempDir dir;
    dir.write("A.XJB", "A1\r\nA2\r\n");
    dir.write("B.JBK", "B1 ; c\r\n");
    const ScriptRun run = zibedit(dir, {"--print", "A.XJB", "GONE.XJB", "B.JBK"});
    // The place is file name, line number from 1, then the text with its comment cut. The numbers
    // begin anew for each file. A single file is printed without places, as the table's --print
    // rows show.
    EXPECT_EQ(run.out, "A.XJB:1:A1\nA.XJB:2:A2\nB.JBK:1:B1\n");
    EXPECT_EQ(run.err, error("GONE.XJB", "No such file or directory"));
    // One refused file is enough for status 1, although the other two were printed.
    EXPECT_EQ(run.status, 1);
}

// A name that is not there as given is the one file that differs from it only in case, as the
// editor opens it; the exact name wins, and several in other case are refused.
TEST(ListCommands, ANameInOtherCaseIsTheOneFileThatDiffersFromItOnlyInCase) {
    // The test needs a file system that tells case apart, since HOME.XJB and Home.Xjb must be able
    // to stand side by side.
    TempDir dir;
    dir.write("HOME.XJB", "A\r\n");
    ScriptRun run = zibedit(dir, {"--add", "home.xjb", "B"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.read("HOME.XJB"), "A\r\nB\r\n");
    EXPECT_EQ(dir.entries().size(), 1U); // no home.xjb beside it
    // From here on home.xjb matches two files, neither of them exactly, while Home.Xjb is still an
    // exact name.
    dir.write("Home.Xjb", "C\r\n");
    run = zibedit(dir, {"--print", "Home.Xjb"});
    EXPECT_EQ(run.out, "C\n");
    EXPECT_EQ(run.status, 0);
    // --ensure is the sharper command to try here, because it makes a new list when there is no
    // file at all. With two candidates it must neither choose one nor create a third.
    run = zibedit(dir, {"--ensure", "home.xjb", "D"});
    EXPECT_EQ(run.err,
              error("home.xjb", "no such file, and more than one differs from it only in case"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("HOME.XJB"), "A\r\nB\r\n");
    EXPECT_EQ(dir.read("Home.Xjb"), "C\r\n");
    EXPECT_EQ(dir.entries().size(), 2U);
}

// The word struct is needed in the return type because the function stat hides the type of the
// same name. If the call fails the result stays all zero, so a missing file shows as inode 0.
struct stat stat_of(const char* name) {
    struct stat st {};
    stat(name, &st);
    return st;
}

// ScriptRun again, --ensure and --remove find nothing to do: the same bytes, the file not written
// at all, status 0.
TEST(ListCommands, EnsureAndRemoveRunTwiceChangeNothingTheSecondTime) {
    TempDir dir;
    // The same two texts suit both commands: E:\OLD is in the list and F:\NEW is not. The first
    // --ensure adds F:\NEW and gives four lines; the first --remove takes E:\OLD and leaves two.
    // The file is written afresh in each round, so the second command does not start from the
    // first one's result.
    for (const char* command : {"--ensure", "--remove"}) {
        SCOPED_TRACE(command);
        dir.write("A.XJB", "C:\\TMP\\*.*\r\nD:\\CACHE\r\nE:\\OLD\r\n");
        const std::vector<std::string> args = {command, "A.XJB", "E:\\OLD", "F:\\NEW"};
        const ScriptRun first = zibedit(dir, args);
        EXPECT_EQ(first.status, 0);
        const std::string once = dir.read("A.XJB");
        // Makes sure that the first run did change the file; otherwise a second run without effect
        // would prove nothing.
        EXPECT_NE(once, "C:\\TMP\\*.*\r\nD:\\CACHE\r\nE:\\OLD\r\n");
        const struct stat written = stat_of("A.XJB");
        const ScriptRun second = zibedit(dir, args);
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(second.out + second.err, "");
        EXPECT_EQ(dir.read("A.XJB"), once);
        const struct stat again = stat_of("A.XJB");
        // Equal bytes alone would not show that no save took place. A save by rename would give
        // another inode, and one in place would move the change time, which a program cannot set
        // back as it can the modification time.
        EXPECT_EQ(again.st_ino, written.st_ino);
        EXPECT_EQ(again.st_ctim.tv_nsec, written.st_ctim.tv_nsec);
        EXPECT_EQ(again.st_ctim.tv_sec, written.st_ctim.tv_sec);
    }
}

// The effective id is asked for because that is what decides whether chown and the change to
// another user are allowed.
bool root() {
    return geteuid() == 0;
}

// As an ordinary user: a list of their own is changed; one they may not write is refused, the
// file as it was.
TEST(ListCommands, AnOrdinaryUserChangesTheirOwnListAndNotAnotherUsers) {
    if (!root()) {
        GTEST_SKIP() << "needs root, to run as user nobody";
    }
    TempDir dir;
    // The save puts a new file beside the old one, so user nobody needs write access to the
    // directory. As no sticky bit is set, nobody could even rename a file over ROOTS.XJB; the
    // refusal below must therefore come from the permissions of the file itself.
    chmod(dir.path().c_str(), 0777);
    dir.write("OWN.XJB", LIST);
    dir.write("ROOTS.XJB", LIST);
    ASSERT_EQ(chown("OWN.XJB", NOBODY, NOBODY), 0);
    const Options nobody{"C.UTF-8", true, {}};
    const ScriptRun own = zibedit(dir, {"--add", "OWN.XJB", "E:\\X"}, nobody);
    EXPECT_EQ(own.err, "");
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(dir.read("OWN.XJB"), LIST + "E:\\X\r\n");
    // A new file belongs to whoever makes it, here nobody, so the list must not have changed hands
    // by being saved.
    EXPECT_EQ(stat_of("OWN.XJB").st_uid, NOBODY);
    const ScriptRun roots = zibedit(dir, {"--add", "ROOTS.XJB", "E:\\X"}, nobody);
    EXPECT_EQ(roots.err, error("ROOTS.XJB", "cannot save: the file is read-only"));
    EXPECT_EQ(roots.status, 1);
    EXPECT_EQ(dir.read("ROOTS.XJB"), LIST);
    // Being refused a write does not shut the user out: the same file can still be printed.
    const ScriptRun print = zibedit(dir, {"--print", "ROOTS.XJB"}, nobody);
    EXPECT_EQ(print.out, "C:\\TMP\\*.*\nD:\\CACHE\n");
    EXPECT_EQ(print.status, 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"OWN.XJB", "ROOTS.XJB"}));
}

// The value comes without a closing zero, so its length is taken from the call. Any failure reads
// as "(none)", including a value longer than the 256 bytes of the buffer.
std::string xattr_of(const char* file, const char* name) {
    char value[256];
    const ssize_t n = getxattr(file, name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

// The save is the editor's: by rename or, for a file with a second name, in place; either way
// the file keeps its owner, group, mode, extended attributes and names.
TEST(ListCommands, TheSaveKeepsOwnerModeAttributesAndLinks) {
    if (!root()) {
        GTEST_SKIP() << "needs root, to give the file to another user";
    }
    // The link count decides how the file is saved: with one name a new file is renamed over it,
    // with two it is written in place, as a rename would part the names. Each round has a
    // directory of its own.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        TempDir dir;
        dir.write("A.XJB", LIST);
        ASSERT_EQ(chown("A.XJB", NOBODY, NOBODY), 0);
        ASSERT_EQ(chmod("A.XJB", 0640), 0);
        // Not every file system takes user attributes. The answer is kept so that just this one
        // check is left out where they are lacking. The length 4 is that of "kept" without its
        // closing zero.
        const bool has_xattr = setxattr("A.XJB", "user.zib", "kept", 4, 0) == 0;
        if (linked) {
            ASSERT_EQ(link("A.XJB", "TWIN"), 0);
        }
        // Taken before the run, as it is what tells the two ways of saving apart afterwards.
        const ino_t inode = stat_of("A.XJB").st_ino;
        const ScriptRun run = zibedit(dir, {"--add", "A.XJB", "E:\\X"});
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(dir.read("A.XJB"), LIST + "E:\\X\r\n");
        const struct stat st = stat_of("A.XJB");
        EXPECT_EQ(st.st_uid, NOBODY);
        EXPECT_EQ(st.st_gid, NOBODY);
        // The mask removes the file type from st_mode: 0100640 becomes 0640.
        EXPECT_EQ(st.st_mode & 07777, 0640U);
        EXPECT_EQ(st.st_nlink, linked ? 2U : 1U);
        if (linked) {
            // Same inode and same text under both names: TWIN has not been left behind with the
            // old list.
            EXPECT_EQ(st.st_ino, inode);
            EXPECT_EQ(dir.read("TWIN"), LIST + "E:\\X\r\n");
        } else {
            EXPECT_NE(st.st_ino, inode); // a new file, renamed over the old
        }
        // A plain message is used because GTEST_SKIP would return from the test and drop the
        // checks and the round still to come.
        if (!has_xattr) {
            std::printf("skip - no user attributes on this file system\n");
        } else if (!linked && !platform_traits().extended_attributes) {
            std::printf("skip - user attributes: the generic POSIX build keeps none by rename\n");
        } else {
            EXPECT_EQ(xattr_of("A.XJB", "user.zib"), "kept");
        }
        EXPECT_EQ(dir.entries().size(), linked ? 2U : 1U);
    }
}

// Waits until the FIFO open for reading as fd (opened before the program started, so that a
// writer that comes and goes is seen) was opened for writing and closed, or the program ends.
// False when it ended first.
bool wait_for_mark(int fd, pid_t pid) {
    for (;;) {
        // Made anew in each round, so revents holds nothing from the round before. A poll that
        // times out after 200 ms or is interrupted by a signal falls through to the look at the
        // program, then the wait goes on.
        pollfd p{fd, POLLIN, 0};
        // A FIFO reports its hang-up once a writer has come and gone; the wait is cut short
        // only to look whether the program ended without reaching the mark.
        if (poll(&p, 1, 200) > 0 && (p.revents & POLLHUP) != 0) {
            return true;
        }
        int status = 0;
        // WNOHANG makes this a glance and not a wait. A match also reaps the program, so after a
        // return of false its pid must no longer be sent signals.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return false;
        }
    }
}

// A run of --add stopped by the fault library as the save writes its new file: after the read,
// before the check ahead of the rename. between runs while it waits; then it goes on.
ScriptRun add_stopped_in_the_save(const TempDir& dir, const std::function<void(pid_t)>& between) {
    // Two FIFOs carry the signals between test and program: the program opens and closes mark to
    // say that it has stopped, and the test does the same with resume to let it go on. Both lie
    // beside the directory so that entries() does not count them.
    const std::string mark = dir.path().string() + ".mark";
    const std::string resume = dir.path().string() + ".resume";
    EXPECT_EQ(mkfifo(mark.c_str(), 0600), 0);
    EXPECT_EQ(mkfifo(resume.c_str(), 0600), 0);
    const std::string outputs = outputs_of(dir);
    // These variables go to the program alone, so the fault library is not loaded into the test
    // runner. The ASAN_OPTIONS entry matters in a build with AddressSanitizer, whose runtime
    // otherwise refuses to start when another library is loaded ahead of it.
    const Options faulted{"C.UTF-8",
                          false,
                          {std::string("LD_PRELOAD=") + ZIB_FAULT_LIB,
                           "ASAN_OPTIONS=verify_asan_link_order=0", "ZIB_FAULT=write:pause",
                           "ZIB_FAULT_MARK=" + mark, "ZIB_FAULT_RESUME=" + resume}};
    // Opened before the program starts, so that its short visit as a writer is not missed.
    // O_NONBLOCK lets the open return although there is no writer yet; without it the test would
    // wait here for a program it has not started. O_CLOEXEC keeps the descriptor out of the child.
    const int mark_fd = open(mark.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const pid_t pid = start({"--add", "A.XJB", "E:\\X"}, faulted, outputs);
    const bool paused = pid > 0 && mark_fd >= 0 && wait_for_mark(mark_fd, pid);
    close(mark_fd);
    if (paused) {
        // The program is held inside its save while this runs, so whatever between does falls at
        // the same point of the save each time, without any timing.
        between(pid);
        // The program has the FIFO open for reading: this never waits, and fails once it ended.
        const int resume_fd = open(resume.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (resume_fd >= 0) {
            // Opening and closing is the whole message; no byte is written.
            close(resume_fd);
        }
    }
    // Called whether or not the stop was reached, so that the program's errors are at hand for the
    // message below.
    ScriptRun run = finish(pid, outputs);
    // Without this check a save that was never stopped could still satisfy a test, with between
    // never having run.
    EXPECT_TRUE(paused) << "the save was not stopped: " << run.err;
    for (const std::string& path : {mark, resume, outputs + ".out", outputs + ".err"}) {
        unlink(path.c_str());
    }
    return run;
}

// Someone else writes the file between the read and the save's write: the save sees it, writes
// nothing over it and says so.
TEST(ListCommands, AnotherWriterBetweenTheReadAndTheWriteIsNotWrittenOver) {
    TempDir dir;
    dir.write("A.XJB", LIST);
    // The other writer's text differs from both the old list and the new one, so the last read
    // shows without doubt whose write stands.
    const ScriptRun run =
        add_stopped_in_the_save(dir, [&](pid_t) { dir.write("A.XJB", "THEIRS\r\n"); });
    EXPECT_EQ(run.err, error("A.XJB", "it changed on disk since it was read: nothing written"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("A.XJB"), "THEIRS\r\n");
    // The save was stopped while writing its new file, so giving up has to include removing that
    // file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"A.XJB"});
}

// A request to end that comes during the save ends the program once the save is done: the new
// list whole, no temporary file, and the status the signal gives.
TEST(ListCommands, ARequestToEndDuringTheSaveWaitsForItsEnd) {
    TempDir dir;
    dir.write("A.XJB", LIST);
    // The signal is sent while the program is held in the write and before it is let go on, so it
    // surely arrives in the middle of the save.
    const ScriptRun run = add_stopped_in_the_save(dir, [](pid_t pid) { kill(pid, SIGTERM); });
    // This is 143. finish() gives that number both for death by SIGTERM and for an exit with 143,
    // so the test holds the program to what a script sees.
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(dir.read("A.XJB"), LIST + "E:\\X\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"A.XJB"});
}

// A fault during the save ends the program by that fault, and takes the save's temporary file
// with it: the old list whole.
TEST(ListCommands, AFaultDuringTheSaveLeavesTheOldFileAndNoTemporaryOne) {
    // A child takes over the limits in force when it is made, so this has to be set before the
    // program is started. A core file would be one more entry in the directory and fail the last
    // check.
    const rlimit no_core{0, 0};
    rlimit old_core{};
    getrlimit(RLIMIT_CORE, &old_core);
    setrlimit(RLIMIT_CORE, &no_core); // the child's too: no core file in the directory
    TempDir dir;
    dir.write("A.XJB", LIST);
    // SIGSEGV sent from outside stands in for a real fault at the point where the new file is
    // partly written. Unlike SIGTERM above, it must not wait for the save to finish.
    const ScriptRun run = add_stopped_in_the_save(dir, [](pid_t pid) { kill(pid, SIGSEGV); });
    setrlimit(RLIMIT_CORE, &old_core);
    EXPECT_EQ(run.status, 128 + SIGSEGV);
    // The rename had not taken place when the fault came, so the name still leads to the untouched
    // old list.
    EXPECT_EQ(dir.read("A.XJB"), LIST);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"A.XJB"});
}

} // namespace

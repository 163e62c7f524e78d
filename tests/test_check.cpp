// zibedit --check, run as a user runs it: the real binary on real files in a fresh directory,
// its exact output and exit status; and the check's reading of each file against the editor's.
#include "files/file_error.hpp"
#include "files/list_file.hpp"
#include "files/list_reading.hpp"
#include "files/read_bound.hpp"
#include "support/temp_dir.hpp"
#include "sys/platform.hpp"

#include "files/dir_search.hpp"
#include "state/defaults_settings.hpp"

#include <cctype>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one run left behind. The status stays -1 when the program could not be started, a value no
// finished run gives, so the status checks of the tests fail too.
struct CheckRun {
    std::string out, err;
    int status = -1;
};

// The binary in the current directory with the arguments after --check, in a UTF-8 locale; its
// output goes to files whose names no settings kind matches.
CheckRun run_check(const TempDir& dir, const std::vector<std::string>& args,
                   bool as_nobody = false) {
    // Bounded, so that a check that waits on a file fails the test rather than hanging it.
    std::string program = ZIB_EDITOR_PATH;
    if (as_nobody) {
        // The build may lie where that user cannot go (a clone in root's home): the user runs a
        // copy from the test's own directory.
        program = (dir.path() / ".zibedit").string();
        // The copy's name ends in no settings extension, so a check of the whole directory passes
        // it by. Overwriting lets a test call run_check more than once in the same directory.
        std::filesystem::copy_file(ZIB_EDITOR_PATH, program,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // posix_spawn searches no PATH, hence the full path of the first word. timeout exits with 124
    // when the 60 seconds are up, which matches none of the statuses the tests expect (0, 1 and
    // 2).
    std::vector<std::string> words = {"/usr/bin/timeout", "60", program, "--check"};
    if (as_nobody) {
        // Put in front of timeout, so the change of user comes first and both timeout and the
        // program run as user 65534 with no extra groups.
        words.insert(words.begin(),
                     {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of words, so this comes after the last insertion: growing
    // words later would move its strings and leave argv pointing at freed memory.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    // This is the child's whole environment. Nothing of the tester's own locale or settings
    // reaches the program, which keeps the exact messages compared below the same on each machine.
    char* envp[] = {locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The three opens happen in the child, before the first program of the chain starts. The two
    // output names are relative, so they land in the directory the test works in, and dir.read
    // finds them there.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    CheckRun run;
    // posix_spawn returns the error number itself and leaves pid of no use on failure, so the
    // early return below has to come before waitpid.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit gives its own status and a death by signal gives 128 plus the signal, as a shell
    // reports it: an abort, signal 6 on Linux, would give 134.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = dir.read("out.txt");
    run.err = dir.read("err.txt");
    // Both files go once they are read, so the next run in this directory finds just what the test
    // put there.
    unlink("out.txt");
    unlink("err.txt");
    return run;
}

// Numbered lines with CR LF ends, both bounds included: lines(1, 2) is "L1\r\nL2\r\n". The line
// ends matter, since LF alone would add a note to each expected output.
std::string lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        out += "L" + std::to_string(i) + "\r\n";
    }
    return out;
}

// The lengths sit around two limits: a line keeps 59 characters, and a read takes pieces of 79. 59
// fits exactly.
const std::string X59(59, 'x');
// Over the 59 a line keeps but under a piece, so it is cut and stays one line.
const std::string X70(70, 'x');
// Fills a piece exactly. The line end that follows is then read as a piece of its own, which gives
// a second, blank line.
const std::string X79(79, 'x');
// More than a piece: characters 1-59 are kept, 60-79 are cut off, and 80-100 become the next line
// of the list, 21 characters long.
const std::string X100(100, 'x');
// Five settings the check has nothing to say about, each line ended with CR LF. Tests that need a
// quiet file, or a sound start to add a line to, use it.
const std::string GOOD_DFT = "C:\\DATA\\\r\nA:\\\r\nWORK\r\nXJB\r\n/v1440\r\n";

// A file made in the directory: bytes, or "<dir>" or "<fifo>".
struct Fixture {
    std::string name;
    // "<missing>" makes nothing, for a name that is not there. Content holding a zero byte needs
    // the std::string constructor with a length, as a plain literal would stop at the zero. A hex
    // escape followed by a letter such as C is split into two literals, or the letter would be
    // read as a further hex digit.
    std::string bytes;
};

// One file and all that a check of it must give. The status is 0 for no finding or notes alone, 1
// as soon as there is a warning, and 2 when the file could not be checked, in which case out is
// empty and err holds the reason.
struct CheckCase {
    const char* label;
    Fixture file;
    std::string out; // every line printed, in order, the file's name where it stands
    int status;
    std::string err = "";
    // One entry for each line of the list, so a disk line read in two pieces stands twice: {1, 1,
    // 2} is a long first line and a short second one. Lines hidden behind the end of the list are
    // left out, and an empty list needs no entry.
    std::vector<std::size_t> listed = {}; // the disk lines of the lines the editor lists
};

// GoogleTest finds this by the type of its argument and calls it when it prints a parameter.
// Without it a failing case would show as a dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.label;
}

// Returns void because the ASSERT macros leave the function with a plain return. The name is used
// as it stands, relative to the current directory, so a TempDir must be alive when this is called.
void make(const TempDir& dir, const Fixture& f) {
    if (f.bytes == "<dir>") {
        ASSERT_EQ(mkdir(f.name.c_str(), 0755), 0);
    } else if (f.bytes == "<fifo>") {
        ASSERT_EQ(mkfifo(f.name.c_str(), 0644), 0);
    } else if (f.bytes != "<missing>") {
        dir.write(f.name, f.bytes);
    }
}

// Both tests below run on each case of the table: one compares what the program prints, the other
// what the check's reader and the editor's loader make of the same bytes.
class CheckBinary : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckBinary, PrintsEachFindingAndTheStatus) {
    const CheckCase& c = GetParam();
    TempDir dir;
    make(dir, c.file);
    const CheckRun run = run_check(dir, {c.file.name});
    // EXPECT rather than ASSERT, so that a failing case shows output, error text and status
    // together. The comparison is of whole strings, so the order of the findings counts as well as
    // their words.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
}

// The lines the check reads as the list are the lines the editor loads, slot for slot, and they
// come from the disk lines the case names.
TEST_P(CheckBinary, ReadsTheListTheEditorLoads) {
    const CheckCase& c = GetParam();
    // These cases name a file that is absent, not a regular file, of no known kind or without a
    // list in reach, so there are no two readings to compare.
    if (c.status == 2) {
        return; // nothing is read
    }
    TempDir dir;
    make(dir, c.file);
    // The editor's side. The table starts out zeroed, so slots the loader does not fill read as
    // empty strings.
    LineTable table{};
    ASSERT_EQ(read_list_file(table, c.file.name.c_str()), std::error_code());
    ListReading reading;
    // The check's side, read from the same file by the code that also remembers which disk line
    // each piece came from.
    ASSERT_EQ(read_list_pieces(c.file.name.c_str(), reading), std::error_code());
    // Fatal on a mismatch, because the loop below uses one index for both sides and takes its
    // bound from the reading alone.
    ASSERT_EQ(reading.list_length(), list_length(table));
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < reading.list_length(); ++i) {
        const PieceRecord& slot = reading.slot(i);
        // The reading holds a length beside its text, while the table's slot ends at its first
        // zero byte. Building a string from each puts the two forms on equal terms; for X70 both
        // must give the first 59 characters.
        EXPECT_EQ(std::string(slot.text.data(), slot.kept), std::string(table[i].data())) << i;
        listed.push_back(slot.line);
    }
    // The slots the list hides hold what the check read too.
    for (std::size_t i = reading.list_length(); i < reading.loaded(); ++i) {
        const PieceRecord& slot = reading.slot(i);
        EXPECT_EQ(std::string(slot.text.data(), slot.kept), std::string(table[i].data())) << i;
    }
    EXPECT_EQ(listed, c.listed);
}

// W is a warning line, N a note, for the file named F.
std::string W(const std::string& f, int line, const std::string& text) {
    // W("L.XJB", 21, "text") gives "L.XJB:21: warning: text" and a newline. The name is put in as
    // given, so a case whose name holds control bytes passes the escaped form.
    return f + ":" + std::to_string(line) + ": warning: " + text + "\n";
}
// Same shape as W with the other word. The word decides the status: a file with notes alone still
// gives 0.
std::string N(const std::string& f, int line, const std::string& text) {
    return f + ":" + std::to_string(line) + ": note: " + text + "\n";
}

// Ends the warnings about text that was never loaded or was cut off. Lines hidden behind the end
// of the list have their own wording, "neither shown nor saved", and go without it.
const std::string LOST = ", and lost when the file is saved";

INSTANTIATE_TEST_SUITE_P(
    Files, CheckBinary,
    testing::Values(
        CheckCase{"clean_defaults", {"WORK.DFT", GOOD_DFT}, "", 0, "", {1, 2, 3, 4, 5}},
        CheckCase{"clean_defaults_any_case",
                  {"w.dft", "C:\\\r\nA:\\\r\nW\r\njbk\r\n/V360\r\n"},
                  "",
                  0,
                  "",
                  {1, 2, 3, 4, 5}},
        CheckCase{"clean_exclude", {"TMP.XJB", "*.TMP\r\n*.BAK\r\n"}, "", 0, "", {1, 2}},
        CheckCase{"clean_include", {"DOCS.JBK", "C:\\DOCS\\*.*\r\n"}, "", 0, "", {1}},
        CheckCase{"empty_list", {"E.XJB", ""}, "", 0},
        CheckCase{"past_the_twentieth",
                  {"L.XJB", lines(1, 25)},
                  W("L.XJB", 21, "lines 21-25 are past the twentieth line: not loaded" + LOST),
                  1,
                  "",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        CheckCase{"past_the_twentieth_inside_a_line",
                  {"M.XJB", lines(1, 19) + X100 + "\r\nA\r\nB\r\n"},
                  W("M.XJB", 20, "characters 60-79 are past the 59 a line holds: cut off" + LOST) +
                      W("M.XJB", 20,
                        "line 20 from character 80 on and lines 21-22 are past the twentieth "
                        "line: not loaded" +
                            LOST),
                  1,
                  "",
                  {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        CheckCase{"semicolon_ends_the_list",
                  {"S.JBK", "A\r\n;note\r\nC\r\nD\r\n"},
                  W("S.JBK", 2,
                    "the list ends here (the line starts with \";\"): lines 3-4 are neither "
                    "shown nor saved"),
                  1,
                  "",
                  {1}},
        CheckCase{"space_ends_the_list",
                  {"S.XJB", " A\r\nB\r\n"},
                  W("S.XJB", 1,
                    "the list ends here (the line starts with a space): line 2 is neither shown "
                    "nor saved"),
                  1},
        CheckCase{"hidden_from_inside_a_line",
                  {"H.XJB", " " + X100 + "\r\nB\r\n"},
                  W("H.XJB", 1,
                    "the list ends here (the line starts with a space): line 1 from character 80 "
                    "on and line 2 are neither shown nor saved"),
                  1},
        CheckCase{"list_ends_inside_a_line",
                  {"I.XJB", X79 + " c\r\nB\r\n"},
                  W("I.XJB", 1, "characters 60-79 are past the 59 a line holds: cut off" + LOST) +
                      W("I.XJB", 1,
                        "the list ends here (character 80 is a space): line 2 is neither shown "
                        "nor saved"),
                  1,
                  "",
                  {1}},
        CheckCase{"zero_byte_ends_the_list",
                  {"Z.XJB", std::string("A\r\n\0X\r\nC\r\n", 10)},
                  W("Z.XJB", 2,
                    "the list ends here (the line starts with a zero byte): line 3 is neither "
                    "shown nor saved"),
                  1,
                  "",
                  {1}},
        CheckCase{"comment_line_at_the_end",
                  {"C.XJB", "A\r\n;bye\r\n"},
                  N("C.XJB", 2, "a save drops this comment line: \";bye\""),
                  0,
                  "",
                  {1}},
        CheckCase{"line_cut_to_59",
                  {"C.JBK", X70 + " ;why\r\n"},
                  W("C.JBK", 1, "characters 60-70 are past the 59 a line holds: cut off" + LOST) +
                      N("C.JBK", 1, "a save drops the comment \" ;why\""),
                  1,
                  "",
                  {1}},
        CheckCase{"line_of_59_is_whole", {"F.JBK", X59 + "\r\n"}, "", 0, "", {1}},
        CheckCase{"line_of_79_is_two_lines",
                  {"P.XJB", X79 + "\r\n"},
                  W("P.XJB", 1,
                    "the line is read in pieces of 79 characters, as 2 lines: characters 1-59 "
                    "and a blank line; characters 60-79 are cut off" +
                        LOST),
                  1,
                  "",
                  {1, 1}},
        CheckCase{"long_line_tail_is_a_line",
                  {"P.JBK", X100 + " c;d\r\nB\r\n"},
                  W("P.JBK", 1,
                    "the line is read in pieces of 79 characters, as 2 lines: characters 1-59 "
                    "and 80-100; characters 60-79 are cut off" +
                        LOST) +
                      N("P.JBK", 1, "a save drops the comment \" c;d\""),
                  1,
                  "",
                  {1, 1, 2}},
        CheckCase{
            "ctrl_z_in_the_middle",
            {"Z.JBK", "A\r\nB\x1a"
                      "C\r\n"},
            W("Z.JBK", 2, "a Ctrl-Z ends the text here: the 3 bytes after it are not read" + LOST) +
                N("Z.JBK", 2, "line 2 has no line end: a save ends it with CR LF"),
            1,
            "",
            {1, 2}},
        CheckCase{"ctrl_z_at_the_end",
                  {"E.JBK", "A\r\n\x1a"},
                  N("E.JBK", 2, "the file ends with a Ctrl-Z, which a save does not write"),
                  0,
                  "",
                  {1}},
        CheckCase{"zero_byte_inside_a_line",
                  {"N.XJB", std::string("AB\0CD\r\n", 7)},
                  W("N.XJB", 1,
                    "a zero byte at character 3 ends the line's text: characters 4-5 after it "
                    "are dropped" +
                        LOST),
                  1,
                  "",
                  {1}},
        CheckCase{"comment_dropped",
                  {"D.JBK", "C:\\DATA\\*.* all the data files of the office, every one\r\n"},
                  N("D.JBK", 1,
                    "a save drops the comment \" all the data files of the office, every...\""),
                  0,
                  "",
                  {1}},
        CheckCase{"lf_alone",
                  {"U.XJB", "A\nB\nC\r\nD\n"},
                  N("U.XJB", 1, "lines 1-2 end with LF alone: a save ends them with CR LF") +
                      N("U.XJB", 4, "line 4 ends with LF alone: a save ends it with CR LF"),
                  0,
                  "",
                  {1, 2, 3, 4}},
        CheckCase{"no_line_end",
                  {"U.JBK", "A\r\nB"},
                  N("U.JBK", 2, "line 2 has no line end: a save ends it with CR LF"),
                  0,
                  "",
                  {1, 2}},
        CheckCase{"lone_cr",
                  {"R.XJB", "A\rB\r\n"},
                  N("R.XJB", 1,
                    "line 1 holds a CR with no LF after it: the editor drops it, and a save does "
                    "not write it"),
                  0,
                  "",
                  {1}},
        CheckCase{"defaults_of_four_lines",
                  {"F.DFT", "C:\\\r\nA:\\\r\nW\r\nXJB\r\n"},
                  W("F.DFT", 4,
                    "the editor reads 4 lines, not five: it shows a fifth holding a space, which "
                    "a save writes"),
                  1,
                  "",
                  {1, 2, 3, 4}},
        // What the editor itself saves for four settings and an empty fifth: a note, status 0.
        CheckCase{"defaults_fifth_line_as_the_editor_saves_it",
                  {"E.DFT", "C:\\\r\nA:\\\r\nW\r\nXJB\r\n \r\n"},
                  N("E.DFT", 5,
                    "the fifth line is the single space the editor writes for an empty fifth "
                    "setting: the editor reads 4 lines and shows the fifth blank"),
                  0,
                  "",
                  {1, 2, 3, 4}},
        // The editor's side of this shape: DefaultsEditor.AFifthCommentLineBecomesASpace...
        CheckCase{"defaults_of_four_lines_a_comment_and_a_sixth",
                  {"H.DFT", "C:\\\r\nA:\\\r\nW\r\nXJB\r\n;no volume\r\n/v1440\r\n"},
                  W("H.DFT", 4,
                    "the editor reads 4 lines, not five: it shows a fifth holding a space, which "
                    "a save writes") +
                      N("H.DFT", 5, "a save drops this comment line: \";no volume\"") +
                      W("H.DFT", 6,
                        "line 6 is shown from the editor's second screen on, after the fifth line "
                        "it gives, and saved: a save writes 6 lines, not five"),
                  1,
                  "",
                  {1, 2, 3, 4}},
        CheckCase{"defaults_uncovered_lines_up_to_the_next_list_end",
                  {"G.DFT", "C:\\\r\nA:\\\r\nW\r\nXJB\r\n;\r\nsix\n\r\n8 x\r\n;c\r\nhid\r\n"},
                  W("G.DFT", 4,
                    "the editor reads 4 lines, not five: it shows a fifth holding a space, which "
                    "a save writes") +
                      N("G.DFT", 5, "a save drops this comment line: \";\"") +
                      W("G.DFT", 6,
                        "lines 6-8 are shown from the editor's second screen on, after the fifth "
                        "line it gives, and saved: a save writes 8 lines, not five") +
                      N("G.DFT", 6, "line 6 ends with LF alone: a save ends it with CR LF") +
                      N("G.DFT", 8, "a save drops the comment \" x\"") +
                      W("G.DFT", 9,
                        "the list ends here (the line starts with \";\"): line 10 is neither "
                        "shown nor saved"),
                  1,
                  "",
                  {1, 2, 3, 4}},
        CheckCase{"defaults_of_six_lines",
                  {"S.DFT", GOOD_DFT + "MORE\r\n"},
                  W("S.DFT", 6, "the editor reads 6 lines, not five"),
                  1,
                  "",
                  {1, 2, 3, 4, 5, 6}},
        CheckCase{"defaults_name_too_long",
                  {"N.DFT", "C:\\\r\nA:\\\r\nWORKS\r\nXJB\r\n/v720\r\n"},
                  W("N.DFT", 3, "setting 3, the name \"WORKS\", is longer than four characters"),
                  1,
                  "",
                  {1, 2, 3, 4, 5}},
        CheckCase{"defaults_bad_list",
                  {"L.DFT", "C:\\\r\nA:\\\r\nW\r\nXJK\r\n/v720\r\n"},
                  W("L.DFT", 4, "setting 4, \"XJK\", is neither XJB nor JBK"),
                  1,
                  "",
                  {1, 2, 3, 4, 5}},
        CheckCase{"defaults_bad_volume",
                  {"V.DFT", "C:\\\r\nA:\\\r\nW\r\nJBK\r\n/v1000\r\n"},
                  W("V.DFT", 5, "setting 5, \"/v1000\", is none of /v360, /v720, /v1200, /v1440"),
                  1,
                  "",
                  {1, 2, 3, 4, 5}},
        CheckCase{"defaults_empty_paths",
                  {"P.DFT", "\r\n\r\nW\r\nJBK\r\n/v1200\r\n"},
                  W("P.DFT", 1, "setting 1, the path to read from, is empty") +
                      W("P.DFT", 2, "setting 2, the path to save to, is empty"),
                  1,
                  "",
                  {1, 2, 3, 4, 5}},
        CheckCase{"several_findings",
                  {"MANY.DFT", "C:\\DATA\\ ;caf\x82\nA:\\\r\nWORKDAY\r\n;old\r\n/v1440\r\n"},
                  N("MANY.DFT", 1, "a save drops the comment \" ;café\"") +
                      N("MANY.DFT", 1, "line 1 ends with LF alone: a save ends it with CR LF") +
                      W("MANY.DFT", 3, "the editor reads 3 lines, not five") +
                      W("MANY.DFT", 3,
                        "setting 3, the name \"WORKDAY\", is longer than four characters") +
                      W("MANY.DFT", 4,
                        "the list ends here (the line starts with \";\"): line 5 is neither shown "
                        "nor saved"),
                  1,
                  "",
                  {1, 2, 3}},
        CheckCase{"name_holding_escape",
                  {"\x1b[2J\xff.XJB", "A;\x1b]0;x\x07\r\n"},
                  N("\\x1b[2J\\xff.XJB", 1, "a save drops the comment \";\\x1b]0;x\\x07\""),
                  0,
                  "",
                  {1}},
        // A right-to-left override or an isolate in a name would reorder the line it is printed
        // on: escaped as bytes.
        CheckCase{"name_holding_bidi_controls",
                  {"A\xe2\x80\xae"
                   "B\xe2\x81\xa6.XJB",
                   "A;x\r\n"},
                  N("A\\xe2\\x80\\xaeB\\xe2\\x81\\xa6.XJB", 1, "a save drops the comment \";x\""),
                  0,
                  "",
                  {1}},
        CheckCase{"missing",
                  {"GONE.XJB", "<missing>"},
                  "",
                  2,
                  "zibedit: GONE.XJB: No such file or directory\n"},
        CheckCase{"directory", {"DIR.XJB", "<dir>"}, "", 2, "zibedit: DIR.XJB: is a directory\n"},
        CheckCase{"fifo", {"PIPE.JBK", "<fifo>"}, "", 2, "zibedit: PIPE.JBK: not a regular file\n"},
        // CRs past the bound of a read before a list is filled: the editor refuses it too.
        CheckCase{"no_list_within_the_read_bound",
                  {"CRS.XJB", std::string(READ_MAX, '\r') + "A\r\n"},
                  "",
                  2,
                  "zibedit: CRS.XJB: no list: its text runs on past the 64 KiB a load reads\n"},
        CheckCase{"unknown_extension",
                  {"LIST.TXT", "A\r\n"},
                  "",
                  2,
                  "zibedit: LIST.TXT: not a settings file: the name ends in none of .DFT, .XJB, "
                  ".JBK\n"}),
    [](const auto& case_info) { return std::string(case_info.param.label); });

// The values the edit screen's legend offers are the values the check accepts, in any case.
TEST(CheckCommand, AcceptsEveryValueTheLegendOffers) {
    TempDir dir;
    // A sound value for each of the five settings. One is replaced at a time, so a finding can
    // come from the replaced value alone.
    const std::vector<std::string> settings = {"C:\\DATA\\", "A:\\", "WORK", "XJB", "/v1440"};
    for (std::size_t i = 0; i < DEFAULTS_SETTING_COUNT; ++i) {
        for (const char* value : DEFAULTS_SETTINGS[i].allowed) {
            for (const bool lower : {false, true}) {
                // A fresh copy for each value, or the change made for one setting would carry over
                // into the next. The name hides the function lines() inside this loop.
                std::vector<std::string> lines = settings;
                lines[i] = value;
                if (lower) {
                    for (char& c : lines[i]) {
                        // tolower takes an int that must be in the range of unsigned char, and a
                        // plain char may be negative, hence the inner cast.
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    }
                }
                std::string bytes;
                for (const std::string& line : lines) {
                    bytes += line + "\r\n";
                }
                // Names the value under test in a failure message, in the case it was written in:
                // /V1440 and /v1440 are told apart.
                SCOPED_TRACE(lines[i]);
                dir.write("V.DFT", bytes);
                const CheckRun run = run_check(dir, {"V.DFT"});
                // Empty output rules out notes as well as warnings. The CR LF ends given above are
                // needed for that, since LF alone would draw a note.
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.status, 0);
            }
        }
    }
}

TEST(CheckCommand, GoesOnPastAFileItCannotReadAndKeepsTheGivenOrder) {
    TempDir dir;
    // LF alone draws exactly one note from each file, which makes the order visible. The names are
    // given against the alphabet, so sorted output would fail.
    dir.write("B.XJB", "B\n");
    dir.write("A.XJB", "A\n");
    const CheckRun run = run_check(dir, {"B.XJB", "GONE.JBK", "A.XJB"});
    EXPECT_EQ(run.out, N("B.XJB", 1, "line 1 ends with LF alone: a save ends it with CR LF") +
                           N("A.XJB", 1, "line 1 ends with LF alone: a save ends it with CR LF"));
    // The absent file goes to the error stream and stops nothing: the note for A.XJB, named after
    // it, must still be in the output above.
    EXPECT_EQ(run.err, "zibedit: GONE.JBK: No such file or directory\n");
    // The two files that could be read have notes alone and would give 0, so the 2 comes from the
    // absent one.
    EXPECT_EQ(run.status, 2);
}

// A file that could not be checked outweighs another's warning, whichever comes first: 2, never
// the warning's 1.
TEST(CheckCommand, AnErrorWithAWarningGivesTwo) {
    TempDir dir;
    // Twenty-five lines are five more than the list holds, which is a warning and gives status 1
    // when the file is checked by itself.
    dir.write("L.XJB", lines(1, 25));
    const std::string warning =
        W("L.XJB", 21, "lines 21-25 are past the twentieth line: not loaded" + LOST);
    // The same two names in both orders. A status simply taken from the last file would be 1 in
    // the second round, and one kept from the first file would be 1 in the first.
    for (const auto& args :
         {std::vector<std::string>{"L.XJB", "GONE.JBK"}, {"GONE.JBK", "L.XJB"}}) {
        SCOPED_TRACE(args.front());
        const CheckRun run = run_check(dir, args);
        EXPECT_EQ(run.out, warning);
        EXPECT_EQ(run.err, "zibedit: GONE.JBK: No such file or directory\n");
        EXPECT_EQ(run.status, 2);
    }
}

// A list filled within the bound loads; the check reads no further than the bound either, and says
// so, as it says of a Ctrl-Z with more after it than it read.
TEST(CheckCommand, ReadsNoFurtherThanTheBoundAndSaysSo) {
    TempDir dir;
    // Twenty short lines fill the list well within the bound, so the file loads. The long run of x
    // after them is past the twentieth line and is twice as long as what a check reads.
    const std::string list = lines(1, 20);
    dir.write("LONG.XJB", list + std::string(2 * READ_MAX, 'x'));
    const CheckRun run = run_check(dir, {"LONG.XJB"});
    // The status is 1 for the text past the twentieth line; the remark about the bound is a note.
    // Both streams are printed on failure, as the remaining output is not compared in full.
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("note: the file goes on past the 64 KiB a check reads: the rest is not "
                           "looked at"),
              std::string::npos)
        << run.out;
    // Here the Ctrl-Z comes early, at byte 4, with far more after it than one read takes in. The
    // count of unread bytes can then be given just as a lower bound, hence "more than".
    dir.write("Z.XJB", "A\r\n\x1a" + std::string(2 * READ_MAX, 'x'));
    const CheckRun z = run_check(dir, {"Z.XJB"});
    EXPECT_NE(z.out.find("a Ctrl-Z ends the text here: more than"), std::string::npos) << z.out;
}

TEST(CheckCommand, TakesOnlyFileNames) {
    TempDir dir;
    // The file exists, so the refusal below is about the dash in its name and not about an absent
    // file.
    dir.write("-x.XJB", "A;x\r\n");
    const std::string usage = "usage: zibedit --check [--] [FILE...]\n";
    // In both rounds the last argument is the one refused, which is why the expected text takes
    // args.back(). In the second a plain name comes first.
    for (const auto& args : {std::vector<std::string>{"--help"}, {"A.XJB", "-x.XJB"}}) {
        const CheckRun run = run_check(dir, args);
        EXPECT_EQ(run.out, "");
        // A.XJB is not in the directory, yet no message about it is expected: the arguments are
        // judged before a file is opened.
        EXPECT_EQ(run.err, "zibedit: --check goes with file names only, not with " + args.back() +
                               "\n" + usage);
        EXPECT_EQ(run.status, 2);
    }
    // After "--" the same word counts as a file name, and the file is checked like any other.
    const CheckRun run = run_check(dir, {"--", "-x.XJB"});
    EXPECT_EQ(run.out, N("-x.XJB", 1, "a save drops the comment \";x\""));
    EXPECT_EQ(run.status, 0);
}

// Without names: every settings file of the directory, of each kind, the chooser's way: in the
// directory's order, regular files and links to them, nothing else, and more than sixty.
TEST(CheckCommand, ChecksEverySettingsFileOfTheDirectoryInItsOrder) {
    TempDir dir;
    // Seventy names pass the sixty mentioned above, and their lower-case extension shows that the
    // match ignores case.
    for (int i = 0; i < 70; ++i) {
        dir.write("F" + std::to_string(i) + ".xjb", "A\n");
    }
    dir.write("W.DFT", GOOD_DFT);
    dir.write("I.JBK", "B\n");
    dir.write("NOTE.TXT", "C\n");
    // A link to a regular file counts as a file of its own: I.JBK and LINK.JBK each get a note,
    // for the same content.
    ASSERT_EQ(symlink("I.JBK", "LINK.JBK"), 0);
    // This link leads nowhere, and the directory and the FIFO below have fitting names but the
    // wrong type. None of the three may appear, not even as an error.
    ASSERT_EQ(symlink("NOWHERE", "BROKEN.JBK"), 0);
    ASSERT_EQ(mkdir("SUB.XJB", 0755), 0);
    ASSERT_EQ(mkfifo("PIPE.DFT", 0644), 0);
    std::string expected;
    const char* const patterns[] = {"*.DFT", "*.XJB", "*.JBK"};
    // The expected order comes from the search itself and not from a sorted list, as the order in
    // which a directory gives its entries depends on the file system.
    DirSearch search(".", patterns);
    std::size_t found = 0;
    while (const char* name = search.next()) {
        ++found;
        // W.DFT is counted but adds no text, since a check finds nothing to say about it.
        if (std::string(name) != "W.DFT") {
            expected += N(name, 1, "line 1 ends with LF alone: a save ends it with CR LF");
        }
    }
    // 70 numbered files, W.DFT, I.JBK and LINK.JBK make 73. Without this count, a search that
    // missed files could agree with a check that missed the same ones.
    EXPECT_EQ(found, 73u);
    // A "--" with nothing after it must mean the same as no arguments at all.
    for (const auto& args : {std::vector<std::string>{}, {"--"}}) {
        const CheckRun run = run_check(dir, args);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(CheckCommand, SaysSoWhenTheDirectoryHoldsNoSettingsFile) {
    TempDir dir;
    const CheckRun run = run_check(dir, {});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zibedit: no *.DFT, *.XJB or *.JBK file in the current directory\n");
    // Finding nothing to check is no error: the message goes to the error stream, but the status
    // stays 0.
    EXPECT_EQ(run.status, 0);
}

// A file the user may not read, as an ordinary user meets it (root reads everything).
TEST(CheckCommand, NamesAFileItMayNotRead) {
    TempDir dir;
    dir.write("LOCKED.XJB", "A\r\n");
    // With no permission bits left even the owner is refused, so an ordinary user can run this
    // test without changing user.
    ASSERT_EQ(chmod("LOCKED.XJB", 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0); // the user writes its output here
    // Root passes over permission bits and would read the file, so under root the program runs as
    // user 65534. Any other user runs the built binary directly.
    const CheckRun run = run_check(dir, {"LOCKED.XJB"}, geteuid() == 0);
    EXPECT_EQ(run.err, "zibedit: LOCKED.XJB: Permission denied\n");
    EXPECT_EQ(run.status, 2);
}

// Nothing the check is given makes it wait: a FIFO, named or through a link, and a link to a
// file of the kernel's that calls itself regular but whose reading waits for the kernel's next
// message (/proc/kmsg, where this user may open it). Each is no regular file, and the run ends.
TEST(CheckCommand, NeverWaitsOnAFile) {
    TempDir dir;
    // Opening a FIFO for reading waits for a writer unless O_NONBLOCK is given, and no writer
    // comes here. A check that waited would be ended by the timeout and fail on its status.
    ASSERT_EQ(mkfifo("PIPE.XJB", 0644), 0);
    ASSERT_EQ(symlink("PIPE.XJB", "LINK.XJB"), 0);
    std::vector<std::string> names = {"PIPE.XJB", "LINK.XJB"};
    std::string err =
        "zibedit: PIPE.XJB: not a regular file\nzibedit: LINK.XJB: not a regular file\n";
    // Tries whether this user may open the kernel's file. Nothing is read from it, and -1 stands
    // for both a refusal and a build that cannot recognise such files.
    const int kmsg =
        platform_traits().kernel_files ? open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (!platform_traits().kernel_files) {
        std::cout << "skipped a link to /proc/kmsg: the generic POSIX build cannot tell a file "
                     "of the kernel's\n";
    } else if (kmsg >= 0) {
        // The descriptor is done with, but its number is kept: further down, kmsg >= 0 still tells
        // that the link was made.
        close(kmsg);
        ASSERT_EQ(symlink("/proc/kmsg", "KMSG.XJB"), 0);
        names.emplace_back("KMSG.XJB");
        // Added at the end, as the name was: the errors are expected in the order of the
        // arguments.
        err += "zibedit: KMSG.XJB: not a regular file\n";
    } else {
        std::cout << "skipped a link to /proc/kmsg: this user may not open it\n";
    }
    const CheckRun run = run_check(dir, names);
    EXPECT_EQ(run.out, "");
    // Three separate errors, or two without the kernel's file, show that the check went on after
    // each one.
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, 2);
    if (kmsg >= 0) {
        // Without names the check takes the directory's settings files: the link is among them.
        const CheckRun all = run_check(dir, {});
        // One line, though the FIFO and the link to it are still in the directory: the search
        // leaves those out by their type. The kernel's file calls itself regular, so it gets
        // through the search and is refused when it is to be read.
        EXPECT_EQ(all.err, "zibedit: KMSG.XJB: not a regular file\n");
        EXPECT_EQ(all.status, 2);
    }
}

} // namespace

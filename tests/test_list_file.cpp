#include "files/file_error.hpp"
#include "files/list_file.hpp"
#include "files/list_reading.hpp"
#include "files/read_bound.hpp"
#include "files/typed_line_loss.hpp"
#include "support/temp_dir.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Slots = std::vector<std::string>;

std::string lines(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        out += "L" + std::to_string(i) + "\r\n";
    }
    return out;
}

LineTable load_bytes(const TempDir& dir, std::string_view bytes) {
    dir.write("in.xjb", bytes);
    const int fd = open("in.xjb", O_RDONLY);
    LineTable table;
    for (auto& slot : table) {
        slot.fill('x'); // loading must clear what was there
    }
    load_lines(table, fd);
    close(fd);
    return table;
}

Slots slots_of(const LineTable& table) {
    Slots out;
    for (const auto& slot : table) {
        out.emplace_back(slot.data());
    }
    while (!out.empty() && out.back().empty()) {
        out.pop_back();
    }
    return out;
}

std::string written(const LineTable& table) {
    const ListText text = encode_list(table);
    return {text.bytes.data(), text.size};
}

struct FileCase {
    const char* name;
    std::string file;
    Slots slots;       // every slot up to the last that holds text
    std::string saved; // what writing the loaded list back gives
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadAndWrite : public testing::TestWithParam<FileCase> {};

TEST_P(LoadAndWrite, CutsLinesAndWritesThemBackWithCrLf) {
    const FileCase& c = GetParam();
    TempDir dir;
    LineTable table = load_bytes(dir, c.file);
    EXPECT_EQ(slots_of(table), c.slots);
    EXPECT_EQ(written(table), c.saved);
}

const std::string L58(58, 'p');
const std::string L59(59, 'q');
const std::string L78(78, 'o');
const std::string L79(79, 'r');
// CRs dropped before the 78 characters, so that the line's CR is the last byte of the first
// 4 KiB read block and its LF the first of the next.
const std::string CRS_TO_BLOCK_END(4096 - 78 - 1, '\r');
const std::string L100(100, 's');

INSTANTIATE_TEST_SUITE_P(
    Files, LoadAndWrite,
    testing::Values(
        FileCase{"comment_after_space",
                 "C:\\DATA\\*.* all data\r\n",
                 {"C:\\DATA\\*.*"},
                 "C:\\DATA\\*.*\r\n"},
        FileCase{"semicolon_comment", "A;x\r\nB\r\n", {"A", "B\n"}, "A\r\nB\r\n"},
        FileCase{"blank_line", "\r\nX\r\n", {"\n", "X\n"}, "\r\nX\r\n"},
        FileCase{"empty_file", "", {}, ""},
        FileCase{"twenty_five_lines",
                 lines(1, 25),
                 {"L1\n",  "L2\n",  "L3\n",  "L4\n",  "L5\n",  "L6\n",  "L7\n",
                  "L8\n",  "L9\n",  "L10\n", "L11\n", "L12\n", "L13\n", "L14\n",
                  "L15\n", "L16\n", "L17\n", "L18\n", "L19\n", "L20\n"},
                 lines(1, 20)},
        FileCase{"ctrl_z_ends_text",
                 "A\r\nB\x1a"
                 "C\r\n",
                 {"A\n", "B"},
                 "A\r\nB\r\n"},
        FileCase{"every_cr_dropped", "A\rB\r\r\n", {"AB\n"}, "AB\r\n"},
        FileCase{"crs_across_read_blocks",
                 "A" + std::string(5000, '\r') + "B\r\nC",
                 {"AB\n", "C"},
                 "AB\r\nC\r\n"},
        FileCase{"unix_line_ends", "A\nB\n", {"A\n", "B\n"}, "A\r\nB\r\n"},
        FileCase{"last_line_without_lf", "A\r\nB", {"A\n", "B"}, "A\r\nB\r\n"},
        FileCase{"line_of_58_keeps_lf", L58 + "\r\n", {L58 + "\n"}, L58 + "\r\n"},
        FileCase{
            "line_of_59_loses_lf_gets_it_back", L59 + "\r\nZ\r\n", {L59, "Z\n"}, L59 + "\r\nZ\r\n"},
        // 78 characters and the LF are a whole piece, however the CR LF falls.
        FileCase{"line_of_78_is_one_line",
                 L78 + "\r\nZ\r\n",
                 {L78.substr(0, 59), "Z\n"},
                 L78.substr(0, 59) + "\r\nZ\r\n"},
        FileCase{"line_of_78_cr_lf_across_read_blocks",
                 CRS_TO_BLOCK_END + L78 + "\r\nZ\r\n",
                 {L78.substr(0, 59), "Z\n"},
                 L78.substr(0, 59) + "\r\nZ\r\n"},
        FileCase{"line_of_79_is_two_lines",
                 L79 + "\r\n",
                 {L79.substr(0, 59), "\n"},
                 L79.substr(0, 59) + "\r\n\r\n"},
        FileCase{"long_line_tail_is_its_own_line",
                 L100 + " c;d\r\n",
                 {L100.substr(0, 59), std::string(21, 's')},
                 L100.substr(0, 59) + "\r\n" + std::string(21, 's') + "\r\n"},
        FileCase{"zero_byte_ends_the_line",
                 std::string("AB\0CD\r\nEF\r\n", 11),
                 {"AB", "EF\n"},
                 "AB\r\nEF\r\n"},
        FileCase{"zero_first_ends_the_list",
                 std::string("A\r\n\0X\r\nC\r\n", 10),
                 {"A\n", "", "C\n"},
                 "A\r\n"},
        FileCase{"comment_line_ends_the_list", "A\r\n;note\r\nC\r\n", {"A\n", "", "C\n"}, "A\r\n"},
        FileCase{"space_first_ends_the_list", " A\r\nB\r\n", {"", "B\n"}, ""},
        FileCase{"binary_bytes_kept",
                 "\x1b[2J\xff\x80\r\n",
                 {"\x1b[2J\xff\x80\n"},
                 "\x1b[2J\xff\x80\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(LoadLines, ReadsOnlyTheBeginningOfAHugeLine) {
    TempDir dir;
    dir.write("big.xjb", std::string(8 << 20, 'x'));
    const int fd = open("big.xjb", O_RDONLY);
    LineTable table;
    load_lines(table, fd);
    EXPECT_EQ(slots_of(table), Slots(20, std::string(59, 'x')));
    EXPECT_LE(lseek(fd, 0, SEEK_CUR), 4096); // one block: the cost does not grow with the file
    close(fd);
}

// A load reads no further than READ_MAX: a text that has not filled the list by then is no list.
TEST(LoadLines, ReadsNoFurtherThanTheBound) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::error_code error;
        Slots slots;
    };
    const Case cases[] = {
        {"crs_up_to_the_bound", std::string(READ_MAX - 3, '\r') + "A\r\n", {}, {"A\n"}},
        {"crs_past_the_bound", std::string(READ_MAX, '\r') + "A\r\n", FileError::NoList, {}},
        {"a_full_list_then_more", lines(1, 20) + std::string(4 * READ_MAX, '\r'), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("in.xjb", c.bytes);
        const int fd = open("in.xjb", O_RDONLY);
        LineTable table;
        EXPECT_EQ(load_lines(table, fd), c.error);
        EXPECT_LE(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(READ_MAX + 1));
        close(fd);
        if (!c.slots.empty() || c.error) {
            EXPECT_EQ(slots_of(table), c.slots);
        } else {
            EXPECT_EQ(slots_of(table).size(), 20u);
        }
    }
}

volatile std::sig_atomic_t end_requested = 0;

// An end request stops a read: one made before it, and one whose signal cuts short a read that
// waits (a pipe here, standing for a file of the kernel's that never ends).
TEST(LoadLines, AnEndRequestStopsTheRead) {
    TempDir dir;
    dir.write("list.xjb", "A\r\n");
    end_requested = 1;
    set_read_stop([] { return end_requested != 0; });
    LineTable table;
    EXPECT_EQ(read_list_file(table, "list.xjb"), std::errc::interrupted);
    end_requested = 0;
    EXPECT_EQ(read_list_file(table, "list.xjb"), std::error_code());

    struct sigaction request {};
    request.sa_handler = [](int) { end_requested = 1; }; // no SA_RESTART, as the terminal's
    sigemptyset(&request.sa_mask);
    struct sigaction old {};
    sigaction(SIGALRM, &request, &old);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0); // the writing end stays open: a read waits
    const itimerval soon{{0, 0}, {0, 50000}};
    setitimer(ITIMER_REAL, &soon, nullptr);
    EXPECT_EQ(load_lines(table, ends[0]), std::errc::interrupted);
    sigaction(SIGALRM, &old, nullptr);
    set_read_stop(nullptr);
    close(ends[0]);
    close(ends[1]);
}

TEST(EnsureLineEnd, AddsAnLfOnceAndStaysInsideTheSlot) {
    struct Case {
        std::string before, after;
    };
    for (const Case& c : {Case{"abc", "abc\n"}, Case{"abc\n", "abc\n"}, Case{"", ""},
                          Case{"\n", "\n"}, Case{L59, L59 + "\n"}}) {
        LineTable table{};
        std::strcpy(table[0].data(), c.before.c_str());
        std::strcpy(table[1].data(), "next");
        ensure_line_end(table[0]);
        EXPECT_EQ(std::string(table[0].data()), c.after);
        EXPECT_EQ(std::string(table[1].data()), "next");
    }
}

TEST(WriteListFile, WritesTheSlotsBeforeTheFirstEmptyOneTurningEveryLfIntoCrLf) {
    LineTable table{};
    std::strcpy(table[0].data(), "\nafter blank");
    std::strcpy(table[1].data(), "two\n");
    std::strcpy(table[3].data(), "hidden");
    EXPECT_EQ(written(table), "\r\nafter blank\r\ntwo\r\n");
    std::strcpy(table[2].data(), "three");
    EXPECT_EQ(written(table), "\r\nafter blank\r\ntwo\r\nthree\r\nhidden\r\n");
}

// The line ends are the encoding's: the table keeps what was loaded and typed, so a second save
// (after a failed one, say) writes the same bytes from the same table.
TEST(WriteListFile, EndsEachLineInTheFileAndLeavesTheTableAsItWas) {
    LineTable table{};
    std::strcpy(table[0].data(), "cut at its comment");
    std::strcpy(table[1].data(), L59.c_str());
    std::strcpy(table[2].data(), "typed\n");
    const LineTable before = table;
    const std::string expected = "cut at its comment\r\n" + L59 + "\r\ntyped\r\n";
    EXPECT_EQ(written(table), expected);
    EXPECT_EQ(table, before);
    EXPECT_EQ(written(table), expected);
}

TEST(ReadListFile, SaysWhyAFileCannotBeRead) {
    TempDir dir;
    ASSERT_EQ(mkdir("folder.xjb", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.xjb", 0644), 0); // must not block the open
    dir.write("list.xjb", "A\r\n");
    struct Case {
        const char* name;
        std::error_code error;
    };
    for (const Case& c :
         {Case{"missing.xjb", errno_code(ENOENT)}, Case{"folder.xjb", errno_code(EISDIR)},
          Case{"pipe.xjb", FileError::NotRegular}, Case{"list.xjb", {}}}) {
        LineTable table{};
        std::strcpy(table[0].data(), "stale");
        EXPECT_EQ(read_list_file(table, c.name), c.error) << c.name;
        EXPECT_EQ(std::string(table[0].data()), !c.error ? "A\n" : "") << c.name;
    }
    // A file of the kernel's calls itself regular, but reading one may wait for ever
    // (/proc/kmsg) or change the system: it is none here. /proc/version reads at once, so a fault
    // shows as a list loaded rather than as a hang.
    if (!platform_traits().kernel_files) {
        std::printf("skip - a file of the kernel's: the generic POSIX build cannot tell one\n");
    } else if (access("/proc/version", R_OK) == 0) {
        ASSERT_EQ(symlink("/proc/version", "kernel.xjb"), 0);
        LineTable table{};
        EXPECT_EQ(read_list_file(table, "kernel.xjb"), FileError::NotRegular);
        EXPECT_EQ(std::string(table[0].data()), "");
    }
}

} // namespace

namespace {

// What a save leaves out of a file, by the list reading's rules, the list ending where it was
// read or where an editor has moved its end.
TEST(SaveLosses, CountsWhatTheReadingLoses) {
    struct Case {
        const char* name;
        std::string file;
        int list_end; // -1: where the file's own list ends
        SaveLosses expected;
    };
    const std::string piece(79, 'P');
    const Case cases[] = {
        {"nothing", "A\r\nB\r\n", -1, {}},
        {"a comment a line", "A ;x\r\nB y\r\nC\r\n", -1, {2, 0, 0, 0}},
        // A zero byte ends a line's text, but is no comment: counted on its own.
        {"zero byte", std::string("A\0B\r\nC\r\n", 8), -1, {0, 0, 0, 0, false, 1}},
        {"comment line hides", "A\r\n;c\r\nB\r\nC\r\n", -1, {1, 2, 0, 0}},
        {"comment line at the end", "A\r\n; last\r\n", -1, {1, 0, 0, 0}},
        // Nothing but the blank line of a line split in pieces after it: nothing hidden.
        {"only an LF after it", piece + ";" + std::string(78, 'c') + "\r\n", -1, {1, 0, 0, 1}},
        // The slot filled: what it hid is in the list again, the comment line still lost.
        {"list end moved", "A\r\n;c\r\nB ;d\r\nC\r\n", 4, {2, 0, 0, 0}},
        // A line of 200 characters: pieces of 79, 79 and 42; the first two are cut to 59.
        {"pieces cut", std::string(200, 'L') + "\r\n", -1, {0, 0, 0, 2}},
        {"past the twentieth", lines(1, 23), -1, {0, 0, 3, 0}},
        {"hidden and past", "A\r\n;\r\n" + lines(3, 25), -1, {1, 18, 5, 0}},
        {"after a Ctrl-Z",
         "A\r\nB\r\n\x1a"
         "C\r\nD\r\n",
         -1,
         {0, 0, 0, 0, false, 0, 6}},
        {"a line that starts with a zero byte",
         std::string("A\r\n\0B\r\nC\r\n", 10),
         -1,
         {0, 1, 0, 0, false, 1}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("in.xjb", c.file);
        ListReading reading;
        ASSERT_FALSE(read_list_pieces("in.xjb", reading));
        const std::size_t end =
            c.list_end < 0 ? reading.list_length() : static_cast<std::size_t>(c.list_end);
        const SaveLosses losses = reading.save_losses(end);
        EXPECT_EQ(losses.comments, c.expected.comments);
        EXPECT_EQ(losses.hidden_lines, c.expected.hidden_lines);
        EXPECT_EQ(losses.unloaded_lines, c.expected.unloaded_lines);
        EXPECT_EQ(losses.cut_lines, c.expected.cut_lines);
        EXPECT_EQ(losses.zero_cuts, c.expected.zero_cuts);
        EXPECT_EQ(losses.after_ctrl_z, c.expected.after_ctrl_z);
        EXPECT_FALSE(losses.unloaded_more);
        EXPECT_EQ(losses.any(), c.expected.any());
    }
    // A file that goes on past what a reading reads: the lines past the twentieth are counted as
    // far as it reads, and said to go on.
    dir.write("in.xjb", lines(1, 20000));
    ListReading reading;
    ASSERT_FALSE(read_list_pieces("in.xjb", reading));
    const SaveLosses losses = reading.save_losses(reading.list_length());
    EXPECT_TRUE(losses.unloaded_more);
    EXPECT_GT(losses.unloaded_lines, READ_MAX / 10);
    EXPECT_LT(losses.unloaded_lines, 20000u - 20u);
}

} // namespace

namespace {

// What the next load reads back of a typed line, as a save writes it.
TEST(TypedLineLoss, TellsTheFirstLossTheNextLoadMakes) {
    struct Case {
        std::string text;
        TypedLoss kind;
        char at;
    };
    const Case cases[] = {
        {"C:\\DATA\\*.*", TypedLoss::None, '\0'},
        {"C:\\DATA\\*.*\n", TypedLoss::None, '\0'},
        {"\nBLANK THEN", TypedLoss::Cut, ' '}, // a blank line, then a line cut at its space
        {"\n", TypedLoss::None, '\0'},         // the blank line a single space makes
        {"C:\\MY DOCS", TypedLoss::Cut, ' '},
        {"A;B C", TypedLoss::Cut, ';'},
        {";C:\\A", TypedLoss::HidesRest, ';'},
        {" X", TypedLoss::HidesRest, ' '},
        {"\n X", TypedLoss::HidesRest, ' '},    // the second line starts with the space
        {"A B\n;C", TypedLoss::HidesRest, ';'}, // the worse of the two
        {std::string("A\0B", 3), TypedLoss::Cut, '\0'},
        {std::string("\0B", 2), TypedLoss::HidesRest, '\0'},
        {"A\rB", TypedLoss::Dropped, '\r'},
        {"\r;A", TypedLoss::HidesRest, ';'}, // the CR goes first: the ';' starts the line
        {"A\x1a"
         "B",
         TypedLoss::EndsText, '\x1a'},
        {";A\x1a", TypedLoss::EndsText, '\x1a'},
        {"A\x01\x7f\xe9", TypedLoss::None, '\0'}, // read back byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedLineLoss loss = typed_line_loss(c.text);
        EXPECT_EQ(loss.kind, c.kind);
        EXPECT_EQ(loss.at, c.at);
    }
}

} // namespace

/*
 * Checks the text of one key log line: the time to the millisecond, the bytes received in quotes
 * or the word quiet, and the PC bytes they gave in hex. Each line is formatted into a buffer of
 * fixed size, and only the length reported is compared, with an exact line or, for an overlong
 * read, by its middle and end.
 */
#include "input/key_log_line.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string line_of(KeyLogTime when, const Bytes& received, const Bytes& given) {
    std::array<char, KEY_LOG_LINE_MAX> out{};
    const std::size_t length = format_key_log_line(when, received, given, out);
    EXPECT_LE(length, out.size());
    return {out.data(), length};
}

// 2026-12-25 11:02:09 UTC.
constexpr KeyLogTime CHRISTMAS{1798196529, 7};

TEST(KeyLogLine, ShowsTheBytesEscapedAndWhatTheyGave) {
    struct LineCase {
        const char* what;
        Bytes received;
        Bytes given;
        std::string_view line;
    };
    const LineCase cases[] = {
        {"a sequence",
         bytes("\x1b[1;5D"),
         {0, 0x73},
         "2026-12-25 11:02:09.007 got \"\\x1b[1;5D\" gave 00 73\n"},
        {"the quiet after Escape", {}, {0x1b}, "2026-12-25 11:02:09.007 quiet gave 1b\n"},
        {"a report that gives nothing",
         bytes("\x1b[I"),
         {},
         "2026-12-25 11:02:09.007 got \"\\x1b[I\" gave nothing\n"},
        {"backslash, quote, controls, bytes past ASCII",
         bytes("\\\"\r\x7f\xc3\x89 a"),
         {'\\', '"', 13, 8, 0x90, ' ', 'a'},
         "2026-12-25 11:02:09.007 got \"\\\\\\\"\\x0d\\x7f\\xc3\\x89 a\" gave 5c 22 0d 08 90 20 "
         "61\n"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(line_of(CHRISTMAS, c.received, c.given), c.line) << c.what;
    }
}

TEST(KeyLogLine, AReadTooLongForALineEndsInDots) {
    // Escaped, each of these bytes takes four characters, 4000 in all, so both lists have to be
    // cut. The received bytes must leave room for the given ones, and the newline must survive.
    const Bytes flood(1000, 0x1b);
    const std::string line = line_of(CHRISTMAS, flood, flood);
    EXPECT_GT(line.size(), KEY_LOG_LINE_MAX - 8); // the line is used to its end
    EXPECT_NE(line.find("\\x1b\\x1b...\" gave 1b 1b"), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" 1b ...\n")) << line;
}

} // namespace

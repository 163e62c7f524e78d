// The matcher's answers, character by character: what the decoder's longest match is made of.
#include "input/key_matcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Verdict = KeyMatch::Verdict;

// The answer to the last character of `read`, each one before it fed in turn.
KeyMatch answer(const KeyTable& table, std::string_view read) {
    // One matcher takes the whole string, because its answer depends on the characters it was fed
    // before. Only the last answer is kept, and an empty string would return a default KeyMatch.
    KeyMatcher matcher;
    KeyMatch match;
    for (const char c : read) {
        match = matcher.step(table, static_cast<unsigned char>(c));
    }
    return match;
}

// Complete means that the characters can stand as they are, even if they give no bytes, and longer
// that more may still follow. Both are true of ESC E, which is F5 and also the start of ESC EE.
// Partial is a beginning with no reading of its own yet, such as ESC ESC, and None means that the
// last character fits nothing.
TEST(KeyMatcher, SaysCompletePartialOrNone) {
    KeyTable table;
    table.learn("kf5", "\x1b"
                       "E");
    table.learn("kf6", "\x1b"
                       "EE");
    table.learn("kf11", "\x1bOZ");
    struct MatchCase {
        const char* what;
        std::string_view read;
        Verdict verdict;
        bool longer;
        PcKey pc;
    };
    const PcKey nothing{};
    const MatchCase cases[] = {
        {"a character", "a", Verdict::Complete, false, {{'a', 0}, 1}},
        {"ESC: Escape, unless more comes", "\x1b", Verdict::Complete, true, {{27, 0}, 1}},
        {"ESC [: Alt+[, unless more comes", "\x1b[", Verdict::Complete, true, {{0, 0x1A}, 2}},
        {"a sequence so far: nothing, if cut short", "\x1b[1;5", Verdict::Complete, true, nothing},
        {"a sequence whole", "\x1b[1;5D", Verdict::Complete, false, {{0, 0x73}, 2}},
        {"a report whole", "\x1b[?1;2c", Verdict::Complete, false, nothing},
        {"ESC ESC: only the start of rxvt's Alt", "\x1b\x1b", Verdict::Partial, true, nothing},
        {"ESC ESC [", "\x1b\x1b[", Verdict::Partial, true, nothing},
        {"rxvt's Alt+Up", "\x1b\x1b[A", Verdict::Complete, false, {{0, 0x98}, 2}},
        {"a byte no sequence goes on with", "\x1b[1\r", Verdict::None, false, nothing},
        {"ESC ESC and a letter", "\x1b\x1bx", Verdict::None, false, nothing},
        {"a learned key that begins a longer one",
         "\x1b"
         "E",
         Verdict::Complete,
         true,
         {{0, 0x3F}, 2}},
        {"the longer one",
         "\x1b"
         "EE",
         Verdict::Complete,
         false,
         {{0, 0x40}, 2}},
        {"learned over the grammar's reading", "\x1bOZ", Verdict::Complete, false, {{0, 0x85}, 2}},
        {"past a learned one",
         "\x1b"
         "Ex",
         Verdict::None, false, nothing},
        {"a mouse report's raw bytes", "\x1b[M\x1b\x1b", Verdict::Complete, true, nothing},
    };
    for (const MatchCase& c : cases) {
        const KeyMatch got = answer(table, c.read);
        EXPECT_EQ(got.verdict, c.verdict) << c.what;
        EXPECT_EQ(got.longer, c.longer) << c.what;
        // Only a complete match has a key to compare; for the other verdicts the table's last
        // column just fills the row.
        if (got.verdict == Verdict::Complete) {
            EXPECT_EQ(got.pc, c.pc) << c.what;
        }
    }
}

TEST(KeyTable, TheWalkNarrowsToTheRowsThatGoOn) {
    KeyTable table;
    table.add("\x1b[1;5z", TermKey{NamedKey::Home, MOD_CTRL});
    KeyRows rows = table.all();
    const std::string_view read = "\x1b[1;5";
    // Each step needs the rows left by the step before and the next depth, counted from 0, since
    // only the character at that depth is compared.
    for (std::size_t depth = 0; depth < read.size(); ++depth) {
        rows = table.narrow(rows, depth, static_cast<unsigned char>(read[depth]));
    }
    // Stops the test if the range is not one row, because the next line reads the row at its
    // start.
    ASSERT_EQ(rows.end - rows.first, 1);
    EXPECT_EQ(table.row(rows.first).view(), "\x1b[1;5z");
    // The row goes on with z, so A leaves no rows. A character past ASCII must match none either,
    // even at the first depth.
    EXPECT_TRUE(table.narrow(rows, read.size(), U'A').empty());
    EXPECT_TRUE(table.narrow(table.all(), 0, U'\u00E9').empty());
}

} // namespace

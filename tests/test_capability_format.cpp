// Which terminfo strings may be given numbers: the check made before tiparm formats a
// description's own string, such as a user's Ss compiled with tic -x.
#include "term/capability_format.hpp"

#include <gtest/gtest.h>

TEST(CapabilityFormat, OnlyAStringThatUsesNoParameterAsAStringTakesNumbers) {
    struct Case {
        const char* format;
        bool numbers_only;
    };
    const Case cases[] = {
        {"\x1b[%p1%d q", true},        // DECSCUSR, as xterm's and tmux's Ss
        {"\x1b[%i%p1%d;%p2%dH", true}, // cup
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%;m", true}, // setaf, branches
        {"%p1%02d%p2%:-3x%p1%c", true},    // widths and flags on numbers
        {"100%% sure, %%s is text", true}, // %% is a plain %
        {"%'s'%'%'%{115}%c", true},        // s and % as character constants
        {"\x1b]0;%p1%s\x07", false},       // the title string given a shape number
        {"%p1%l%d", false},                // a string's length
        {"%p1%:-10s", false},              // flags and width before the s
        {"%p1%5.2s", false},               // precision
        {"%?%p1%t%p2%s%;", false},         // inside a branch
        {"no parameters at all", true},
        {"ends with a %", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(takes_numbers_only(c.format), c.numbers_only);
    }
}

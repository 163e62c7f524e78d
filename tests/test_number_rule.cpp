/*
 * Checks read_number against a table of texts: leading white space and one sign are accepted, and
 * text with no leading number gives 0.
 */
#include "state/number_rule.hpp"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* text;
    int value;
};

// GoogleTest finds this by argument-dependent lookup; without it a case would print as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NumberRule : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberRule, ReadsTheLeadingNumber) {
    EXPECT_EQ(read_number(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Values wrap into signed 16 bits: 32768 - 65536 = -32768, and twenty nines, one below a multiple
// of 65536, give -1. "\x1b" stands apart from "1" because a hex escape would take that digit too.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRule,
    testing::Values(NumberCase{"0", 0}, NumberCase{"2", 2}, NumberCase{"99", 99}, NumberCase{"", 0},
                    NumberCase{"a", 0}, NumberCase{" 1", 1}, NumberCase{"\t\n\v\f\r7", 7},
                    NumberCase{"-9", -9}, NumberCase{"+5", 5}, NumberCase{"- 5", 0},
                    NumberCase{"+-5", 0}, NumberCase{"12x3", 12},
                    NumberCase{"\x1b"
                               "1",
                               0},
                    NumberCase{"32767", 32767}, NumberCase{"32768", -32768}, NumberCase{"65536", 0},
                    NumberCase{"65537", 1}, NumberCase{"-32769", 32767},
                    NumberCase{"99999999999999999999", -1}));

} // namespace

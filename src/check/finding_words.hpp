// The words findings share: a file's text quoted, and the characters and lines a finding is
// about.
#pragma once

#include "check/findings.hpp"

#include <array>
#include <cstddef>

using FindingText = std::array<char, FINDING_TEXT_SIZE>;

// Bytes of a file's text quoted in a finding: enough to recognise a comment or a setting.
inline constexpr std::size_t QUOTE_MAX = 40;

struct Quote {
    std::array<char, 4 * QUOTE_MAX + 8> text{};
    const char* c_str() const { return text.data(); }
};

// n bytes of a file's text in double quotes, escaped (check/escape.hpp), with "..." when cut.
Quote quote(const char* text, std::size_t n, bool utf8);

// "characters 60-79" or "character 60"; true when plural.
bool describe_characters(TextBuilder& b, std::size_t from, std::size_t to);

// The lines from a point of a line, at column, to the end of line last: "line 4", "lines 4-6",
// "line 3 from character 80 on and lines 4-6". True when plural.
bool describe_lines(TextBuilder& b, std::size_t line, std::size_t column, std::size_t last);

// "60-79", or "60" alone.
void add_range(TextBuilder& b, std::size_t from, std::size_t to);

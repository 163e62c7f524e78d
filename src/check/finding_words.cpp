/*
 * Builds the wording that findings share: quote returns a buffer of its own, while the rest append
 * to the caller's TextBuilder, the describing ones returning whether the verb that follows must be
 * plural.
 */
#include "check/finding_words.hpp"

#include "check/escape.hpp"

#include <algorithm>
#include <cstring>

Quote quote(const char* text, std::size_t n, bool utf8) {
    Quote q;
    q.text[0] = '"';
    constexpr std::size_t ROOM_FOR_THE_END = 5; // ...", terminator
    const std::size_t fitted = escape_dos_text(text, std::min(n, QUOTE_MAX), utf8, &q.text[1],
                                               q.text.size() - 1 - ROOM_FOR_THE_END);
    // fitted is counted against the full n, so 50 bytes give at most 40 and then the dots.
    std::strcat(q.text.data(), fitted < n ? "...\"" : "\"");
    return q;
}

bool describe_characters(TextBuilder& b, std::size_t from, std::size_t to) {
    if (from == to) {
        b.add("character %zu", from);
        return false;
    }
    b.add("characters %zu-%zu", from, to);
    return true;
}

bool describe_lines(TextBuilder& b, std::size_t line, std::size_t column, std::size_t last) {
    if (column == 0) {
        if (last <= line) {
            b.add("line %zu", line);
            return false;
        }
        b.add("lines %zu-%zu", line, last);
        return true;
    }
    // column counts from 0, the text from 1: column 79 reads as character 80.
    b.add("line %zu from character %zu on", line, column + 1);
    if (last <= line) {
        return false;
    }
    if (last == line + 1) {
        b.add(" and line %zu", last);
    } else {
        b.add(" and lines %zu-%zu", line + 1, last);
    }
    return true;
}

void add_range(TextBuilder& b, std::size_t from, std::size_t to) {
    if (from == to) {
        b.add("%zu", from);
    } else {
        b.add("%zu-%zu", from, to);
    }
}

// A list's line between the locale's character set and the file's CP437 bytes, for the list
// commands: a line given on the command line becomes the bytes the editor would have stored had
// it been typed, and a line of the file is printed as the locale spells it.
#pragma once

#include "state/edit_state.hpp"

#include <array>
#include <cstddef>
#include <cstdio>

enum class LineTextError {
    None,
    TooLong,       // more characters than a line holds (LINE_TEXT_MAX)
    NotInCodePage, // a character of the locale's set that CP437 lacks
    NotACharacter, // bytes that are no character of the locale's set
};

// A line converted to CP437, or why it cannot be.
struct LineFromLocale {
    std::array<char, LINE_TEXT_MAX + 1> bytes{}; // zero-terminated; whole only without an error
    std::size_t length = 0;                      // in characters, the whole text counted
    LineTextError error = LineTextError::None;
    std::size_t at = 0;     // where the first wrong character starts, as a byte of the text
    std::size_t at_end = 0; // and the byte after it
};

// Converts text, in the locale's character set (LC_CTYPE, as the caller set it), to CP437:
// ASCII as it is, every other character to the byte whose glyph it is. length counts the
// characters of the whole text, so a refusal can say how long it is.
LineFromLocale line_from_locale(const char* text);

// Writes n CP437 bytes of a line as the locale spells their glyphs: printable ASCII as it is,
// the bytes from 0x80 up as their characters where the locale's set has them, every other byte
// (a control, a character the set lacks) as \xNN, so that none reaches a terminal as a control.
void put_line_in_locale(std::FILE* out, const char* bytes, std::size_t n);

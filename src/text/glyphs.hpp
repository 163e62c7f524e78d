// Text that is all glyphs, handed from the name conversion to the screen that draws it.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes that are all glyphs: text from outside the program, such as a file name, where a 10 or
// a 13 must show as the PC's glyph and never move the cursor or sound the bell.
struct Glyphs {
    const std::uint8_t* bytes;
    std::size_t count;
};

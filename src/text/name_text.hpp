// File names between the system and the PC screen. On disk a name is in the locale's character
// set (UTF-8 mostly, or a single-byte set such as ISO-8859-1); on screen it is code page 437,
// one cell a character. Names are converted here and nowhere else: the NameTable keeps the real
// bytes, which open, save and replace the file.
#pragma once

#include "state/edit_state.hpp"
#include "text/glyphs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

// Drawn for a character that code page 437 lacks and for a byte the locale's set does not
// accept, so every character and every stray byte still takes exactly one cell.
inline constexpr std::uint8_t NAME_STAND_IN = '?';
// Ends a name cut to fit its place on screen: the PC's '»'.
inline constexpr std::uint8_t NAME_CUT_MARK = 0xAF;

// A name as the screen shows it: CP437 glyphs, none of them acting as a control.
class NameCells {
  public:
    Glyphs glyphs() const { return Glyphs{cells_.data(), count_}; }
    std::size_t size() const { return count_; }
    std::uint8_t operator[](std::size_t i) const { return cells_[i]; }

  private:
    friend NameCells name_cells(const char* name, std::size_t width);
    friend NameCells name_cells_keeping_ends(const char* name, std::size_t width);
    // A character is at least one byte, so a name never has more cells than its entry bytes.
    std::array<std::uint8_t, NAME_ENTRY_SIZE> cells_{};
    std::size_t count_ = 0;
};

// The name's glyphs, read in the current locale (LC_CTYPE), in at most width cells (width at
// least 1): a longer name keeps width - 1 of them and ends with NAME_CUT_MARK.
NameCells name_cells(const char* name, std::size_t width);

// As name_cells, but a longer name keeps its start and its end around the NAME_CUT_MARK (the end
// one cell shorter when width - 1 is odd), so names that differ only near their end, such as in
// a letter before the extension, stay apart.
NameCells name_cells_keeping_ends(const char* name, std::size_t width);

// A name typed on the PC keyboard (CP437 bytes) in the locale's character set, into out. False
// when a character has no form in that set; out then holds nothing of use.
bool name_from_typed(const char* typed, NameEntry& out);

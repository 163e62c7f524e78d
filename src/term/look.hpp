// How a cell of the PC screen is shown on a terminal that has less than a PC: its attribute fitted
// to 16, 8 or no colours, its CP437 byte as a glyph, or as a stand-in outside a UTF-8 locale.
// No curses here: the terminal back end maps these flags, pairs and pieces to its library's.
#pragma once

#include "pc/screen.hpp"

#include <cstdint>

enum class ColourMode : std::uint8_t { Mono, Eight, Sixteen };

// What a terminal with this many colours and colour pairs can show of the PC's 16 colours.
ColourMode colour_mode_for(int colours, int pairs);

// Video attributes, for terminals that show brightness or colour differences with them.
enum VideoFlag : std::uint8_t {
    VIDEO_PLAIN = 0,
    VIDEO_BOLD = 1,
    VIDEO_DIM = 2,
    VIDEO_REVERSE = 4,
};

// How a PC attribute is drawn: video flags, a colour pair (0 is the terminal's own colours), and
// whether the glyph must be drawn as a blank because the colours cannot hide it.
struct CellLook {
    std::uint8_t video = VIDEO_PLAIN;
    short pair = 0;
    bool blank = false;
    bool operator==(const CellLook&) const = default;
};

CellLook look_for(std::uint8_t attr, ColourMode mode);

// The colour pairs look_for hands out are 1 to MAX_PAIR.
inline constexpr short MAX_PAIR = 128;

// The two colours of a pair, in the ANSI numbering terminals and curses use (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8 and up the bright ones).
struct PairColours {
    short foreground = 0;
    short background = 0;
    bool operator==(const PairColours&) const = default;
};

PairColours pair_colours(short pair, ColourMode mode);

// The pieces of a terminal's line-drawing set, which outside UTF-8 still draws the frames.
enum class LinePiece : std::uint8_t {
    None,
    Vertical,
    Horizontal,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    LeftTee,
    RightTee,
    TopTee,
    BottomTee,
    Cross,
    Shade,
    Block,
};

// A byte's glyph: a character, or a line piece where the character would not show.
struct Glyph {
    char32_t ch = U' ';
    LinePiece piece = LinePiece::None;
    bool operator==(const Glyph&) const = default;
};

Glyph glyph_for(std::uint8_t byte, bool utf8);

// Everything about how one cell is drawn.
struct CellFace {
    CellLook look;
    Glyph glyph;
    bool operator==(const CellFace&) const = default;
};

CellFace face_for(Cell cell, ColourMode mode, bool utf8);

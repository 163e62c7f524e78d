#include "term/look.hpp"

#include "text/cp437.hpp"

#include <string_view>

namespace {

// PC colour numbers to the ANSI ones (red and blue, cyan and brown trade places).
constexpr short ANSI_COLOURS[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int BRIGHT = 8;
constexpr int BRIGHT_WHITE = 15;
constexpr int PC_BLUE = 1;
constexpr short GREY_ON_BLACK = 7; // the 8-colour pair of grey text on black

// Outside a UTF-8 locale the frames still come out as lines through the terminal's line drawing
// set. It has no double lines, so double and mixed pieces use the single piece of the same shape.
struct PieceBytes {
    LinePiece piece;
    std::string_view bytes;
};
constexpr PieceBytes LINE_PIECES[] = {
    {LinePiece::Vertical, "\xB3\xBA"},
    {LinePiece::Horizontal, "\xC4\xCD"},
    {LinePiece::TopLeft, "\xDA\xC9\xD5\xD6"},
    {LinePiece::TopRight, "\xBF\xBB\xB7\xB8"},
    {LinePiece::BottomLeft, "\xC0\xC8\xD3\xD4"},
    {LinePiece::BottomRight, "\xD9\xBC\xBD\xBE"},
    {LinePiece::LeftTee, "\xC3\xCC\xC6\xC7"},
    {LinePiece::RightTee, "\xB4\xB9\xB5\xB6"},
    {LinePiece::TopTee, "\xC2\xCB\xD1\xD2"},
    {LinePiece::BottomTee, "\xC1\xCA\xCF\xD0"},
    {LinePiece::Cross, "\xC5\xCE\xD7\xD8"},
    {LinePiece::Shade, "\xB0\xB1\xB2"},
    {LinePiece::Block, "\xDB"},
};

LinePiece line_piece(std::uint8_t byte) {
    for (const PieceBytes& entry : LINE_PIECES) {
        if (entry.bytes.find(static_cast<char>(byte)) != std::string_view::npos) {
            return entry.piece;
        }
    }
    return LinePiece::None;
}

} // namespace

// Where the terminal has 16 colours a pair stands for every foreground on every background
// (128), else for the 64 dim ones but pair 0, the terminal's own, which cannot be changed without
// use_default_colors (that would let its background show through the PC screen).
ColourMode colour_mode_for(int colours, int pairs) {
    if (colours >= 16 && pairs > MAX_PAIR) {
        return ColourMode::Sixteen;
    }
    if (colours >= 8 && pairs >= 64) {
        return ColourMode::Eight;
    }
    return ColourMode::Mono;
}

// The one place where colours are fitted to what the terminal has. Bits 0-3 are the foreground
// (bit 3 bright), bits 4-6 the background.
CellLook look_for(std::uint8_t attr, ColourMode mode) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    const bool bright = (fg & BRIGHT) != 0;
    switch (mode) {
    case ColourMode::Sixteen:
        return {VIDEO_PLAIN, static_cast<short>(1 + bg * 16 + fg), false};
    case ColourMode::Eight: {
        // Bold is the old way to ask for bright; terminals that show bold as bold alone lose
        // the brightness but keep the text readable.
        const int index = bg * 8 + (fg & 7);
        if (index != 0) {
            return {bright ? VIDEO_BOLD : VIDEO_PLAIN, static_cast<short>(index), false};
        }
        // Pair 0 is the terminal's own colours, so black on black has no pair of its own: its
        // text is invisible on the PC, and dark grey is drawn as dim grey.
        return {bright ? VIDEO_DIM : VIDEO_PLAIN, GREY_ON_BLACK, !bright};
    }
    case ColourMode::Mono:
        break;
    }
    // Without colours, black and blue pass as the ordinary backgrounds and white as the
    // ordinary text: everything else stands out by reverse video or bold.
    std::uint8_t video = VIDEO_PLAIN;
    if (bg != 0 && bg != PC_BLUE) {
        video |= VIDEO_REVERSE;
    }
    if (bright && fg != BRIGHT_WHITE) {
        video |= VIDEO_BOLD;
    }
    return {video, 0, (fg & 7) == bg && !bright};
}

PairColours pair_colours(short pair, ColourMode mode) {
    if (pair <= 0 || pair > MAX_PAIR || mode == ColourMode::Mono) {
        return {};
    }
    if (mode == ColourMode::Sixteen) {
        const int fg = (pair - 1) % 16;
        const int bg = (pair - 1) / 16;
        return {static_cast<short>(ANSI_COLOURS[fg & 7] + (fg & BRIGHT)), ANSI_COLOURS[bg & 7]};
    }
    return {ANSI_COLOURS[pair % 8], ANSI_COLOURS[(pair / 8) & 7]};
}

Glyph glyph_for(std::uint8_t byte, bool utf8) {
    if (utf8) {
        return {cp437_to_unicode(byte), LinePiece::None};
    }
    if (const LinePiece piece = line_piece(byte); piece != LinePiece::None) {
        return {U' ', piece};
    }
    return {static_cast<char32_t>(cp437_to_ascii(byte)), LinePiece::None};
}

CellFace face_for(Cell cell, ColourMode mode, bool utf8) {
    const CellLook look = look_for(cell.attr, mode);
    return {look, look.blank ? Glyph{} : glyph_for(cell.ch, utf8)};
}

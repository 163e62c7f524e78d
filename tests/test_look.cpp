/*
 * Checks how a character byte and an attribute byte become something a terminal can show. The
 * tests follow the order in which the parts build on each other: the terminal's colour and pair
 * counts pick a mode, the mode turns an attribute into a video style, a pair number and a blank
 * flag, and the byte becomes a glyph. The last test joins both halves through face_for. Cases are
 * tables run in loops, and no test leaves state for the next.
 */
#include "term/look.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An attribute keeps the text colour in its low four bits and the background in the three above:
// 0x1F is text 15 on background 1.
struct LookCase {
    const char* what;
    std::uint8_t attr;
    CellLook look;
};

// Fields are compared one by one so that a failure names the field as well as the case, and EXPECT
// lets the remaining cases run.
void expect_looks(ColourMode mode, std::initializer_list<LookCase> cases) {
    for (const LookCase& c : cases) {
        const CellLook got = look_for(c.attr, mode);
        EXPECT_EQ(got.video, c.look.video) << c.what;
        EXPECT_EQ(got.pair, c.look.pair) << c.what;
        EXPECT_EQ(got.blank, c.look.blank) << c.what;
    }
}

// Colours are text first, then background. Attributes number blue 1 and red 4, ANSI the other way
// round, so 0x1F, which is pair 32 in sixteen colours, expects {15, 4}.
struct PairCase {
    short pair;
    PairColours colours; // ANSI numbers: 1 red, 3 yellow, 4 blue, 7 white, +8 bright
};

// A mode needs its highest pair number to exist. Sixteen colours use pairs up to 128, which a
// terminal with 128 pairs, numbered from 0, lacks; eight colours use pairs up to 63, so 64 are
// enough and 63 are not. Negative counts fall through to Mono.
TEST(Look, ColourModeFollowsWhatTheTerminalHas) {
    EXPECT_EQ(colour_mode_for(256, 65536), ColourMode::Sixteen);
    EXPECT_EQ(colour_mode_for(16, 256), ColourMode::Sixteen);
    EXPECT_EQ(colour_mode_for(16, 128), ColourMode::Eight); // no room for all 128 pairs
    EXPECT_EQ(colour_mode_for(8, 64), ColourMode::Eight);
    EXPECT_EQ(colour_mode_for(8, 63), ColourMode::Mono);
    EXPECT_EQ(colour_mode_for(-1, -1), ColourMode::Mono);
}

// The pair is the attribute plus one, which keeps clear of pair 0: 0x4E is 78, so pair 79. Bright
// colours have pairs of their own here, so no video style is needed.
TEST(Look, SixteenColoursShowEveryAttributeAsItIs) {
    expect_looks(ColourMode::Sixteen, {
                                          {"black on black", 0x00, {VIDEO_PLAIN, 1, false}},
                                          {"grey on black", 0x07, {VIDEO_PLAIN, 8, false}},
                                          {"bright white on blue", 0x1F, {VIDEO_PLAIN, 32, false}},
                                          {"yellow on red", 0x4E, {VIDEO_PLAIN, 79, false}},
                                          {"bright white on grey", 0x7F, {VIDEO_PLAIN, 128, false}},
                                      });
    for (const PairCase& c : {PairCase{1, {0, 0}}, PairCase{8, {7, 0}}, PairCase{32, {15, 4}},
                              PairCase{79, {11, 1}}, PairCase{128, {15, 7}}}) {
        EXPECT_EQ(pair_colours(c.pair, ColourMode::Sixteen), c.colours) << "pair " << c.pair;
    }
}

// The pair is background times eight plus the low three bits of the text colour: 0x4E gives 4 * 8
// + 6 = 38, and its bright bit becomes bold.
TEST(Look, EightColoursShowBrightAsBold) {
    expect_looks(ColourMode::Eight,
                 {
                     {"bright white on blue", 0x1F, {VIDEO_BOLD, 15, false}},
                     {"white on blue", 0x17, {VIDEO_PLAIN, 15, false}},
                     {"yellow on red", 0x4E, {VIDEO_BOLD, 38, false}},
                     {"grey on black", 0x07, {VIDEO_PLAIN, 7, false}},
                     {"black on grey", 0x70, {VIDEO_PLAIN, 56, false}},
                     // Pair 0 is the terminal's own: black on black borrows grey on black.
                     {"black on black is hidden", 0x00, {VIDEO_PLAIN, 7, true}},
                     {"dark grey on black is dim grey", 0x08, {VIDEO_DIM, 7, false}},
                 });
    for (const PairCase& c : {PairCase{7, {7, 0}}, PairCase{15, {7, 4}}, PairCase{38, {3, 1}},
                              PairCase{56, {0, 7}}, PairCase{63, {7, 7}}}) {
        EXPECT_EQ(pair_colours(c.pair, ColourMode::Eight), c.colours) << "pair " << c.pair;
    }
}

// Black and blue backgrounds both count as the ordinary one and stay unreversed. Hiding compares
// the full colours: 0x19 on blue differs by its bright bit and shows, 0x11 does not.
TEST(Look, MonoShowsOtherBackgroundsReversedAndBrightTextBold) {
    expect_looks(ColourMode::Mono,
                 {
                     {"bright white on blue: the ordinary text", 0x1F, {VIDEO_PLAIN, 0, false}},
                     {"grey on black", 0x07, {VIDEO_PLAIN, 0, false}},
                     {"yellow on black", 0x0E, {VIDEO_BOLD, 0, false}},
                     {"yellow on red", 0x4E, {VIDEO_REVERSE | VIDEO_BOLD, 0, false}},
                     {"black on grey", 0x70, {VIDEO_REVERSE, 0, false}},
                     {"bright blue on blue shows", 0x19, {VIDEO_BOLD, 0, false}},
                     {"blue on blue is hidden", 0x11, {VIDEO_PLAIN, 0, true}},
                     {"black on black is hidden", 0x00, {VIDEO_PLAIN, 0, true}},
                     {"red on red is hidden", 0x44, {VIDEO_REVERSE, 0, true}},
                 });
    // Without colours any pair number, even one that is not 0, gives the empty value.
    EXPECT_EQ(pair_colours(5, ColourMode::Mono), PairColours{});
}

struct GlyphCase {
    std::uint8_t byte;
    Glyph glyph;
};

// Control bytes have pictures too: 0x1B must come out as an arrow, not as an escape that the
// terminal would obey.
TEST(Look, Utf8ShowsEveryByteAsItsGlyph) {
    for (const GlyphCase& c : {
             GlyphCase{'A', {U'A'}},
             GlyphCase{0x00, {U' '}},
             GlyphCase{0x01, {U'\u263A'}},
             GlyphCase{0x1B, {U'\u2190'}},
             GlyphCase{0x82, {U'\u00E9'}},
             GlyphCase{0xC9, {U'\u2554'}},
             GlyphCase{0xCD, {U'\u2550'}},
             GlyphCase{0xB1, {U'\u2592'}},
         }) {
        // The braces widen the byte to int, as a uint8_t would be printed as a character.
        EXPECT_EQ(glyph_for(c.byte, true), c.glyph) << "byte " << int{c.byte};
    }
}

TEST(Look, OutsideUtf8FramesAreLinePiecesAndTheRestAsciiStandIns) {
    for (const GlyphCase& c : {
             // Single, double and mixed pieces of one shape are the one line piece.
             GlyphCase{0xB3, {U' ', LinePiece::Vertical}},
             GlyphCase{0xBA, {U' ', LinePiece::Vertical}},
             GlyphCase{0xC4, {U' ', LinePiece::Horizontal}},
             GlyphCase{0xCD, {U' ', LinePiece::Horizontal}},
             GlyphCase{0xDA, {U' ', LinePiece::TopLeft}},
             GlyphCase{0xC9, {U' ', LinePiece::TopLeft}},
             GlyphCase{0xD5, {U' ', LinePiece::TopLeft}},
             GlyphCase{0xBB, {U' ', LinePiece::TopRight}},
             GlyphCase{0xC8, {U' ', LinePiece::BottomLeft}},
             GlyphCase{0xBC, {U' ', LinePiece::BottomRight}},
             GlyphCase{0xCC, {U' ', LinePiece::LeftTee}},
             GlyphCase{0xB9, {U' ', LinePiece::RightTee}},
             GlyphCase{0xCB, {U' ', LinePiece::TopTee}},
             GlyphCase{0xCA, {U' ', LinePiece::BottomTee}},
             GlyphCase{0xCE, {U' ', LinePiece::Cross}},
             GlyphCase{0xD8, {U' ', LinePiece::Cross}},
             GlyphCase{0xB0, {U' ', LinePiece::Shade}},
             GlyphCase{0xB2, {U' ', LinePiece::Shade}},
             GlyphCase{0xDB, {U' ', LinePiece::Block}},
             // Everything else: a printable ASCII look-alike.
             GlyphCase{'A', {U'A'}},
             GlyphCase{0x00, {U' '}},
             GlyphCase{0x10, {U'>'}},
             GlyphCase{0x7F, {U'^'}},
             GlyphCase{0x82, {U'e'}},
             GlyphCase{0xDC, {U'#'}},
             GlyphCase{0xE1, {U'B'}},
         }) {
        EXPECT_EQ(glyph_for(c.byte, false), c.glyph) << "byte " << int{c.byte};
    }
}

TEST(Look, AHiddenCellIsDrawnBlank) {
    EXPECT_EQ(face_for({'X', 0x11}, ColourMode::Mono, true),
              (CellFace{{VIDEO_PLAIN, 0, true}, {}}));
    EXPECT_EQ(face_for({0xC9, 0x00}, ColourMode::Eight, false),
              (CellFace{{VIDEO_PLAIN, 7, true}, {}}));
    EXPECT_EQ(face_for({0xC9, 0x1E}, ColourMode::Eight, false),
              (CellFace{{VIDEO_BOLD, 14, false}, {U' ', LinePiece::TopLeft}}));
    // Sixteen colours can draw blue on blue truly, so the glyph is kept: 0x11 is 17, pair 18.
    EXPECT_EQ(face_for({'X', 0x11}, ColourMode::Sixteen, true),
              (CellFace{{VIDEO_PLAIN, 18, false}, {U'X'}}));
}

} // namespace

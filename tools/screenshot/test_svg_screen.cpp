/*
 * Checks the SVG text that screen_to_svg produces, by building small screens with the screen_
 * functions and searching the result for exact fragments. Most tests start from the same cleared
 * screen, change a few cells or the cursor, and render it. The expected strings spell out
 * attribute order, spacing and line ends, so a change in the markup's form fails here even if the
 * picture looks the same.
 */
#include "svg_screen.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

// The search resumes one character after each match, so overlapping matches count too.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

Screen cleared() {
    Screen screen;
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    return screen;
}

TEST(SvgScreen, AClearedScreenIsOneBlueBandARowAndNoText) {
    Screen screen = cleared();
    // A shown cursor in column 1 would add a rectangle that also starts with x="0" and spoil the
    // count of 25.
    screen_cursor(screen, CURSOR_HIDDEN);
    const std::string svg = screen_to_svg(screen, "t");
    EXPECT_EQ(count(svg, "<rect x=\"0\" y=\""), 25u);
    EXPECT_EQ(count(svg, "width=\"720\" height=\"16\" fill=\"#0000AA\""), 25u);
    EXPECT_EQ(count(svg, "<text"), 0u);
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(SvgScreen, CellsKeepTheirPlaceColoursAndGlyphs) {
    Screen screen = cleared();
    // Column 3, row 2 gives x = (3 - 1) * 9 = 18, a band top of 16 and a text baseline of 16 + 12
    // = 28.
    screen_goto(screen, 3, 2);
    screen_set_attr(screen, ATTR_ALERT);
    screen_print(screen, "a&<");
    screen_set_attr(screen, ATTR_TITLE);
    screen_put_char(screen, 0xC9); // the double frame's top-left corner
    screen_put_char(screen, 0x01); // a control byte the PC draws as a face
    const std::string svg = screen_to_svg(screen, "t");
    // Columns 1-2 blue, 3-5 red, 6-7 black, the rest blue again.
    const std::string bands =
        "<rect x=\"0\" y=\"16\" width=\"18\" height=\"16\" fill=\"#0000AA\"/>\n"
        "<rect x=\"18\" y=\"16\" width=\"27\" height=\"16\" fill=\"#AA0000\"/>\n"
        "<rect x=\"45\" y=\"16\" width=\"18\" height=\"16\" fill=\"#000000\"/>\n"
        "<rect x=\"63\" y=\"16\" width=\"657\" height=\"16\" fill=\"#0000AA\"/>\n";
    EXPECT_NE(svg.find(bands), std::string::npos) << svg;
    // Yellow on red, then yellow on black: one colour, so one group.
    const std::string glyphs =
        "<g fill=\"#FFFF55\"><text x=\"18\" y=\"28\">a</text>"
        "<text x=\"27\" y=\"28\">&amp;</text><text x=\"36\" y=\"28\">&lt;</text>"
        "<text x=\"45\" y=\"28\">\u2554</text><text x=\"54\" y=\"28\">\u263A</text></g>\n";
    EXPECT_NE(svg.find(glyphs), std::string::npos) << svg;
}

TEST(SvgScreen, TheCursorIsAnUnderlineInItsCellsColourOnlyWhenShown) {
    Screen screen = cleared();
    screen_goto(screen, 80, 25);
    screen_cursor(screen, CURSOR_NORMAL);
    // The last cell gives x = 79 * 9 = 711 and y = 24 * 16 + 13 = 397. The closing tag in the
    // string also requires the cursor to be drawn last, over the glyphs.
    const std::string underline =
        "<rect x=\"711\" y=\"397\" width=\"9\" height=\"2\" fill=\"#FFFFFF\"/>\n</svg>";
    EXPECT_NE(screen_to_svg(screen, "t").find(underline), std::string::npos);
    screen_cursor(screen, CURSOR_HIDDEN);
    EXPECT_EQ(screen_to_svg(screen, "t").find(underline), std::string::npos);
}

TEST(SvgScreen, TheTitleIsEscaped) {
    const std::string svg = screen_to_svg(cleared(), "a <b> & \"c\"");
    EXPECT_NE(svg.find("<title>a &lt;b&gt; &amp; &quot;c&quot;</title>"), std::string::npos);
}

} // namespace

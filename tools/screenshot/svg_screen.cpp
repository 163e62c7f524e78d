#include "svg_screen.hpp"

#include "text/cp437.hpp"

#include <array>

namespace {

// The PC's text colours in their attribute order: eight dim ones, then the same eight bright
// (brown is the dim yellow's place).
constexpr std::array<const char*, 16> PALETTE = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// A cell is 9 by 16 pixels, as the VGA's text mode drew it, so the picture is 720x400.
constexpr int CELL_WIDTH = 9;
constexpr int CELL_HEIGHT = 16;
constexpr int BASELINE = 12;
// The glyphs are drawn a little taller than a cell so that frame lines meet across rows.
constexpr int FONT_SIZE = 15;
// The underline cursor covers the cell's two scan lines above the bottom one.
constexpr int CURSOR_TOP = 13;
constexpr int CURSOR_HEIGHT = 2;

const char* foreground(std::uint8_t attr) {
    return PALETTE[attr_fg(attr)];
}

// Bit 7 would be blinking, which the program never sets; bits 4-6 are the background.
const char* background(std::uint8_t attr) {
    return PALETTE[attr_bg(attr)];
}

bool is_blank(char32_t glyph) {
    return glyph == U' ' || glyph == U'\u00A0';
}

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Text for inside an element or an attribute value.
void append_escaped(std::string& out, char32_t ch) {
    switch (ch) {
    case U'&':
        out += "&amp;";
        break;
    case U'<':
        out += "&lt;";
        break;
    case U'>':
        out += "&gt;";
        break;
    case U'"':
        out += "&quot;";
        break;
    default:
        append_utf8(out, ch);
        break;
    }
}

void append_number(std::string& out, int value) {
    out += std::to_string(value);
}

// One rectangle for each run of cells in a row that share a background.
void append_backgrounds(std::string& out, const Screen& screen) {
    out += "<g shape-rendering=\"crispEdges\">\n";
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        int column = 1;
        while (column <= SCREEN_COLUMNS) {
            const char* colour = background(screen.at(column, row).attr);
            int end = column + 1;
            while (end <= SCREEN_COLUMNS && background(screen.at(end, row).attr) == colour) {
                ++end;
            }
            out += "<rect x=\"";
            append_number(out, (column - 1) * CELL_WIDTH);
            out += "\" y=\"";
            append_number(out, (row - 1) * CELL_HEIGHT);
            out += "\" width=\"";
            append_number(out, (end - column) * CELL_WIDTH);
            out += "\" height=\"";
            append_number(out, CELL_HEIGHT);
            out += "\" fill=\"";
            out += colour;
            out += "\"/>\n";
            column = end;
        }
    }
    out += "</g>\n";
}

// The glyphs of each run of cells in a row that share a foreground, in a group of that colour.
// Every glyph is an element of its own at its cell's place: renderers that ignore a list of x
// positions would otherwise space a run by the font's advance, which is not quite a cell.
void append_glyphs(std::string& out, const Screen& screen) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        const int y = (row - 1) * CELL_HEIGHT + BASELINE;
        int column = 1;
        while (column <= SCREEN_COLUMNS) {
            if (is_blank(cp437_to_unicode(screen.at(column, row).ch))) {
                ++column;
                continue;
            }
            const char* colour = foreground(screen.at(column, row).attr);
            out += "<g fill=\"";
            out += colour;
            out += "\">";
            for (; column <= SCREEN_COLUMNS; ++column) {
                const Cell& cell = screen.at(column, row);
                const char32_t glyph = cp437_to_unicode(cell.ch);
                if (is_blank(glyph) || foreground(cell.attr) != colour) {
                    break;
                }
                out += "<text x=\"";
                append_number(out, (column - 1) * CELL_WIDTH);
                out += "\" y=\"";
                append_number(out, y);
                out += "\">";
                append_escaped(out, glyph);
                out += "</text>";
            }
            out += "</g>\n";
        }
    }
}

void append_cursor(std::string& out, const Screen& screen) {
    if (screen.cursor_shape == CURSOR_HIDDEN) {
        return;
    }
    out += "<rect x=\"";
    append_number(out, (screen.column - 1) * CELL_WIDTH);
    out += "\" y=\"";
    append_number(out, (screen.row - 1) * CELL_HEIGHT + CURSOR_TOP);
    out += "\" width=\"";
    append_number(out, CELL_WIDTH);
    out += "\" height=\"";
    append_number(out, CURSOR_HEIGHT);
    out += "\" fill=\"";
    out += foreground(screen.at(screen.column, screen.row).attr);
    out += "\"/>\n";
}

} // namespace

std::string screen_to_svg(const Screen& screen, const std::string& title) {
    const int width = SCREEN_COLUMNS * CELL_WIDTH;
    const int height = SCREEN_ROWS * CELL_HEIGHT;
    std::string out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    append_number(out, width);
    out += "\" height=\"";
    append_number(out, height);
    out += "\" viewBox=\"0 0 ";
    append_number(out, width);
    out += ' ';
    append_number(out, height);
    out += "\">\n<title>";
    for (const char ch : title) {
        if (static_cast<unsigned char>(ch) < 0x80) {
            append_escaped(out, static_cast<char32_t>(ch));
        } else {
            out += ch; // already UTF-8
        }
    }
    out += "</title>\n<style>text{font-family:'DejaVu Sans Mono','Liberation Mono',Menlo,Consolas,"
           "monospace;font-size:";
    append_number(out, FONT_SIZE);
    out += "px;white-space:pre}</style>\n";
    append_backgrounds(out, screen);
    append_glyphs(out, screen);
    append_cursor(out, screen);
    out += "</svg>\n";
    return out;
}

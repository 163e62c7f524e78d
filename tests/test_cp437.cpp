/*
 * Checks the conversions from CP437 bytes to Unicode, back again, and to plain ASCII. Bytes from
 * 0x80 up are compared with the C library's converter; the control range and 0x7F are compared
 * with a table written out by hand. The reverse lookup is then run on the forward one's results,
 * which also fails if two bytes from 1 up share a glyph.
 */
#include "text/cp437.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iconv.h>

namespace {

// What the C library's own CP437 converter makes of one byte; it is right above 0x7F, where it
// maps the PC's glyphs, and wrong below for this program, where it gives controls.
char32_t iconv_cp437(std::uint8_t byte) {
    // Naming the byte order keeps a byte order mark out of the output, so one character fits the
    // four bytes of out.
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "glibc iconv has no CP437";
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* in_ptr = in;
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    const std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << "byte " << int(byte);
    // Low byte first: 0x82 arrives as E9 00 00 00 and gives U+00E9. Each byte is widened before
    // its shift, so shifting by 24 stays unsigned.
    return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 |
           char32_t{out[3]} << 24;
}

TEST(Cp437, HighHalfAgreesWithIconv) {
    // A uint8_t counter would wrap from 0xFF to 0 and the loop would not end.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(byte)),
                  iconv_cp437(static_cast<std::uint8_t>(byte)))
            << "byte 0x" << std::hex << byte;
    }
}

TEST(Cp437, ControlRangeShowsGraphics) {
    struct Case {
        std::uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x08, U'\u25D8'},
        {0x0A, U'\u25D9'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x14, U'\u00B6'},
        {0x15, U'\u00A7'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph) << "byte 0x" << std::hex << int(c.byte);
    }
    for (unsigned byte = 0x20; byte < 0x7F; ++byte) {
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(byte)), char32_t(byte));
    }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
    // Byte 0 is left out: it shows as a space, and a space maps back to 0x20.
    for (unsigned byte = 1; byte <= 0xFF; ++byte) {
        const char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(cp437_from_unicode(glyph), std::optional<std::uint8_t>(byte))
            << "byte 0x" << std::hex << byte;
    }
}

TEST(Cp437, ReverseLookupTakesLookAlikesAndRefusesTheRest) {
    struct Case {
        char32_t ch;
        std::optional<std::uint8_t> byte;
    };
    // Beta, mu and the ohm sign share the bytes of sharp s, micro and omega. U+0080 is refused, so
    // a code is not passed through just because it fits in a byte.
    const Case cases[] = {
        {U'\u00E9', 0x82}, {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6},   {U'\u2126', 0xEA},
        {U'\u20AC', {}},   {U'\u4E2D', {}},   {U'\U0001F600', {}}, {U'\u0080', {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_from_unicode(c.ch), c.byte) << "U+" << std::hex << unsigned(c.ch);
    }
}

TEST(Cp437, AsciiStandInsArePrintable) {
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        const char ascii = cp437_to_ascii(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << "byte 0x" << std::hex << byte;
        if (byte >= 0x20 && byte < 0x7F) {
            EXPECT_EQ(ascii, char(byte));
        }
    }
    struct Case {
        std::uint8_t byte;
        char ascii;
    };
    const Case cases[] = {
        {0xC9, '+'}, {0xCD, '-'}, {0xBA, '|'}, {0xBC, '+'}, {0xDA, '+'}, {0xC4, '-'},
        {0xB3, '|'}, {0x82, 'e'}, {0x9A, 'U'}, {0xDB, '#'}, {0x00, ' '}, {0xFF, ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437_to_ascii(c.byte), c.ascii) << "byte 0x" << std::hex << int(c.byte);
    }
}

} // namespace

// Code page 437, the PC's character set: how each byte looks in Unicode and in plain ASCII, and
// which byte a typed character stands for.
#pragma once

#include <cstdint>
#include <optional>

// The glyph the PC shows for a byte: the graphic forms of 0x01-0x1F and 0x7F too, since the
// screen draws every byte; 0x00 is a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte whose glyph is the character, for typed text that is not ASCII ('é' is 0x82). A few
// look-alikes that keyboards produce in place of the glyph (Greek small beta for 0xE1) count too.
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

// A printable ASCII look-alike of the glyph, for terminals that can show nothing else: frame
// pieces as '+', '-' and '|', letters without their accents, '?' where nothing fits.
char cp437_to_ascii(std::uint8_t byte);

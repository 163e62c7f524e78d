/*
 * Turns raw DOS text into printable text byte by byte, copying each byte's form only if it fits
 * whole. The result counts input bytes, not output, so a caller can go on from there.
 */
#include "check/escape.hpp"

#include "text/cp437.hpp"
#include "text/escape_name.hpp"

#include <cstdint>
#include <cstring>

namespace {

bool printable_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// The UTF-8 form of a character, into out (room for 4); returns its length.
std::size_t encode_utf8(char32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<char>(0xC0 | (ch >> 6));
        out[1] = static_cast<char>(0x80 | (ch & 0x3F));
        return 2;
    }
    // Splits the code 4, 6 and 6 bits: U+2588 gives E2 96 88.
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3; // every CP437 glyph lies in the Basic Multilingual Plane
}

} // namespace

std::size_t escape_dos_text(const char* text, std::size_t n, bool utf8, char* out,
                            std::size_t size) {
    std::size_t used = 0;
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char form[4];
        std::size_t length = 0;
        if (printable_ascii(byte)) {
            form[0] = static_cast<char>(byte);
            length = 1;
        } else if (utf8 && byte >= 0x80) {
            length = encode_utf8(cp437_to_unicode(byte), form);
        } else {
            // Controls and 0x7F come here even when utf8 is set.
            hex_escape(byte, form);
            length = sizeof form;
        }
        // The 1 keeps room for the zero: with size 5 one \xNN fits and nothing after it.
        if (used + length + 1 > size) {
            break;
        }
        std::memcpy(out + used, form, length);
        used += length;
    }
    // With size 0 the loop wrote nothing, and out must stay untouched.
    if (size > 0) {
        out[used] = '\0';
    }
    return i;
}

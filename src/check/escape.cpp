#include "check/escape.hpp"

#include "console/cp437.hpp"

#include <cstdint>
#include <cstring>
#include <langinfo.h>

namespace {

bool printable_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// The length of the valid UTF-8 sequence at p (at most n bytes) of a character that is not a C1
// control, or 0 when the bytes are not one.
std::size_t utf8_length(const unsigned char* p, std::size_t n) {
    const unsigned char lead = p[0];
    std::size_t length = 0;
    char32_t ch = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        ch = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        ch = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        ch = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (n < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0u) != 0x80u) {
            return 0;
        }
        ch = (ch << 6) | (p[i] & 0x3Fu);
    }
    const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    const bool c1_control = ch <= 0x9F;
    if (ch < least || ch > 0x10FFFF || surrogate || c1_control) {
        return 0;
    }
    return length;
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
    out[0] = static_cast<char>(0xE0 | (ch >> 12));
    out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return 3; // every CP437 glyph lies in the Basic Multilingual Plane
}

void hex_escape(unsigned char byte, char* out) {
    constexpr const char* DIGITS = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = DIGITS[byte >> 4];
    out[3] = DIGITS[byte & 0x0F];
}

} // namespace

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

void put_escaped_name(std::FILE* out, const char* name, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    std::size_t left = std::strlen(name);
    while (left > 0) {
        std::size_t length = 1;
        if (printable_ascii(*p)) {
            std::fputc(*p, out);
        } else if (utf8 && (length = utf8_length(p, left)) > 0) {
            std::fwrite(p, 1, length, out);
        } else {
            length = 1;
            char escape[4];
            hex_escape(*p, escape);
            std::fwrite(escape, 1, sizeof escape, out);
        }
        p += length;
        left -= length;
    }
}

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
            hex_escape(byte, form);
            length = sizeof form;
        }
        if (used + length + 1 > size) {
            break;
        }
        std::memcpy(out + used, form, length);
        used += length;
    }
    if (size > 0) {
        out[used] = '\0';
    }
    return i;
}

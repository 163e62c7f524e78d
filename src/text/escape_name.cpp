#include "text/escape_name.hpp"

#include <array>
#include <cstring>

namespace {

bool printable_ascii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// The length of the valid UTF-8 sequence at p (at most n bytes) of a character that is neither a
// C1 control nor a bidirectional control, or 0 when the bytes are not one.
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
    // The embeddings, overrides and isolates make a terminal reorder the rest of the line, so
    // a name holding one could show another name or move the words around it.
    const bool bidi_control = (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
    if (ch < least || ch > 0x10FFFF || surrogate || c1_control || bidi_control) {
        return 0;
    }
    return length;
}

} // namespace

void hex_escape(unsigned char byte, char* out) {
    constexpr const char* DIGITS = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = DIGITS[byte >> 4];
    out[3] = DIGITS[byte & 0x0F];
}

std::size_t escape_name(const char* name, bool utf8, char* out, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    const std::size_t n = std::strlen(name);
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < n) {
        std::size_t length = 1;
        char escape[4];
        const char* form = reinterpret_cast<const char*>(p + i);
        std::size_t form_length = 1;
        if (printable_ascii(p[i])) {
            // as it is
        } else if (utf8 && (length = utf8_length(p + i, n - i)) > 0) {
            form_length = length;
        } else {
            length = 1;
            hex_escape(p[i], escape);
            form = escape;
            form_length = sizeof escape;
        }
        if (used + form_length + 1 > size) {
            break;
        }
        std::memcpy(out + used, form, form_length);
        used += form_length;
        i += length;
    }
    if (size > 0) {
        out[used] = '\0';
    }
    return i;
}

void put_escaped_name(std::FILE* out, const char* name, bool utf8) {
    std::array<char, 256> piece{};
    while (*name != '\0') {
        name += escape_name(name, utf8, piece.data(), piece.size());
        std::fputs(piece.data(), out);
    }
}

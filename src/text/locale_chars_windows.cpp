#include "text/escape_name.hpp"
#include "text/locale_chars.hpp"

#include <cstdint>

// The program's own text on Windows is UTF-8 (names and arguments come from the system's UTF-16
// as UTF-8), whatever code page the C library's locale names: msvcrt has no UTF-8 locale, so
// its mbrtowc would read the bytes in the ANSI code page. UTF-8 has no shift states.

namespace {

constexpr std::size_t NOT_A_CHARACTER = static_cast<std::size_t>(-1);
constexpr std::size_t CUT_OFF = static_cast<std::size_t>(-2);
// What a character past the 16-bit wchar_t reads as.
constexpr char32_t REPLACEMENT = 0xFFFD;

bool continuation(std::uint8_t byte) {
    return (byte & 0xC0u) == 0x80u;
}

} // namespace

bool locale_is_utf8() {
    return true;
}

std::size_t locale_mbrtowc(wchar_t* ch, const char* text, std::size_t n, std::mbstate_t*) {
    if (n == 0) {
        return CUT_OFF;
    }
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t least = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        *ch = static_cast<wchar_t>(lead);
        return lead == 0 ? 0 : 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return NOT_A_CHARACTER;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == n) {
            return CUT_OFF;
        }
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (!continuation(byte)) {
            return NOT_A_CHARACTER;
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    // Overlong forms and surrogates are no characters, as a strict decoder has it.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return NOT_A_CHARACTER;
    }
    *ch = static_cast<wchar_t>(code <= 0xFFFF ? code : REPLACEMENT);
    return length;
}

std::size_t locale_wcrtomb(char* out, wchar_t wide, std::mbstate_t*) {
    const auto ch = static_cast<char32_t>(static_cast<std::uint16_t>(wide));
    const auto put = [out](std::size_t i, char32_t bits) {
        out[i] = static_cast<char>(static_cast<std::uint8_t>(bits));
    };
    if (ch < 0x80) {
        put(0, ch);
        return 1;
    }
    if (ch < 0x800) {
        put(0, 0xC0u | (ch >> 6));
        put(1, 0x80u | (ch & 0x3Fu));
        return 2;
    }
    if (ch >= 0xD800 && ch <= 0xDFFF) {
        return NOT_A_CHARACTER; // half of a pair, which no caller splits
    }
    put(0, 0xE0u | (ch >> 12));
    put(1, 0x80u | ((ch >> 6) & 0x3Fu));
    put(2, 0x80u | (ch & 0x3Fu));
    return 3;
}

int locale_mbsinit(const std::mbstate_t*) {
    return 1;
}

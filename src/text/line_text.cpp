/*
 * Converts in both directions one character at a time, with the locale step from locale_chars and
 * the glyph table from cp437 meeting at a Unicode code point. Reading goes through the whole text
 * even after an error, so the length is complete, but only the first error is kept. Writing cannot
 * refuse a byte: what has no spelling in the locale falls back to hex_escape.
 */
#include "text/line_text.hpp"

#include "text/cp437.hpp"
#include "text/escape_name.hpp"
#include "text/locale_chars.hpp"

#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <optional>

namespace {

constexpr char32_t ASCII_END = 0x80;

bool printable_ascii(std::uint8_t byte) {
    return byte >= 0x20 && byte < 0x7F;
}

void note_error(LineFromLocale& line, LineTextError error, std::size_t at, std::size_t end) {
    if (line.error == LineTextError::None) {
        line.error = error;
        line.at = at;
        line.at_end = end;
    }
}

} // namespace

LineFromLocale line_from_locale(const char* text) {
    LineFromLocale line;
    const std::size_t size = std::strlen(text);
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < size) {
        wchar_t ch = 0;
        const std::size_t used = locale_mbrtowc(&ch, text + i, size - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == 0) {
            // That byte alone is counted, and reading starts afresh at the next one.
            note_error(line, LineTextError::NotACharacter, i, i + 1);
            state = std::mbstate_t{};
            ++line.length;
            ++i;
            continue;
        }
        const auto code = static_cast<char32_t>(ch);
        const std::optional<std::uint8_t> byte =
            code < ASCII_END ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(code))
                             : cp437_from_unicode(code);
        // A character without a glyph leaves a zero gap in bytes, harmless because an error clears
        // them all below. In UTF-8, 'é' takes two bytes: i moves by 2, length by 1, and 0x82 is
        // stored.
        if (!byte) {
            note_error(line, LineTextError::NotInCodePage, i, i + used);
        } else if (line.length < LINE_TEXT_MAX) {
            line.bytes[line.length] = static_cast<char>(*byte);
        }
        ++line.length;
        i += used;
    }
    // A wrong character takes precedence over excess length; at and at_end stay 0 for TooLong.
    if (line.length > LINE_TEXT_MAX && line.error == LineTextError::None) {
        line.error = LineTextError::TooLong;
    }
    if (line.error != LineTextError::None) {
        line.bytes = {};
    }
    return line;
}

void put_line_in_locale(std::FILE* out, const char* bytes, std::size_t n) {
    std::mbstate_t state{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (printable_ascii(byte)) {
            std::fputc(byte, out);
            continue;
        }
        // At least 4, since hex_escape fills four bytes whatever MB_LEN_MAX is.
        char form[MB_LEN_MAX > 4 ? MB_LEN_MAX : 4];
        // Starting as a failure sends controls and 0x7F straight to the escape: a tab prints as
        // \x09.
        std::size_t made = static_cast<std::size_t>(-1);
        if (byte >= ASCII_END) {
            made = locale_wcrtomb(form, static_cast<wchar_t>(cp437_to_unicode(byte)), &state);
        }
        if (made == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            hex_escape(byte, form);
            made = 4;
        }
        std::fwrite(form, 1, made, out);
    }
    // A stateful set may need bytes to return to its initial shift state.
    char end[MB_LEN_MAX > 4 ? MB_LEN_MAX : 4];
    const std::size_t made = locale_wcrtomb(end, L'\0', &state);
    // The count includes the terminating zero, which must not be printed.
    if (made != static_cast<std::size_t>(-1) && made > 1) {
        std::fwrite(end, 1, made - 1, out);
    }
}

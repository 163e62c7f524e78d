#include "text/name_text.hpp"

#include "text/cp437.hpp"
#include "text/locale_chars.hpp"

#include <climits>
#include <cstring>
#include <cwchar>

// The locale's multibyte conversions (text/locale_chars.hpp: the C library's, or UTF-8's own on
// Windows), under the character set of the user's locale (LC_CTYPE, set when the program takes
// the terminal, and by --check): they know every character set the system has a locale for,
// UTF-8 and the single-byte ones alike, and keep to the stack (iconv_open would allocate on
// every use). glibc builds a locale's converter on the heap at its first use, which ncurses'
// start-up already makes, before the menu is drawn. The PC side is our own CP437 table, which
// also gives the glyphs of bytes below 0x20 that the C library's CP437 conversion would turn
// into controls.

namespace {

// ASCII is the same in every locale's set and in CP437; below 0x20 and at 0x7F a name's byte is
// shown as the PC's glyph for it, and a typed control key stands for that byte.
constexpr char32_t ASCII_END = 0x80;

std::uint8_t glyph_for(wchar_t ch) {
    const auto code = static_cast<char32_t>(ch);
    if (code < ASCII_END) {
        return static_cast<std::uint8_t>(code);
    }
    return cp437_from_unicode(code).value_or(NAME_STAND_IN);
}

} // namespace

NameCells name_cells(const char* name, std::size_t width) {
    NameCells shown;
    const std::size_t length = strnlen(name, NAME_ENTRY_SIZE - 1);
    std::mbstate_t state{};
    bool initial = true; // the state is the initial shift state, as after every ASCII byte
    std::size_t i = 0;
    while (i < length && shown.count_ < shown.cells_.size()) {
        const auto byte = static_cast<std::uint8_t>(name[i]);
        if (byte < ASCII_END && initial) {
            // Every character set a locale can have keeps ASCII as single bytes of their own
            // values outside a shift sequence, so most names need no call into the library.
            shown.cells_[shown.count_++] = byte;
            ++i;
            continue;
        }
        wchar_t ch = 0;
        const std::size_t used = locale_mbrtowc(&ch, name + i, length - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == 0) {
            // A byte that starts no character of the set, or a character cut off at the end:
            // that byte alone gets the stand-in, and reading starts afresh at the next one.
            shown.cells_[shown.count_++] = NAME_STAND_IN;
            state = std::mbstate_t{};
            initial = true;
            ++i;
            continue;
        }
        shown.cells_[shown.count_++] = glyph_for(ch);
        initial = locale_mbsinit(&state) != 0;
        i += used;
    }
    if (width == 0) {
        width = 1;
    }
    if (shown.count_ > width) {
        shown.count_ = width;
        shown.cells_[width - 1] = NAME_CUT_MARK;
    }
    return shown;
}

NameCells name_cells_keeping_ends(const char* name, std::size_t width) {
    NameCells shown = name_cells(name, NAME_ENTRY_SIZE);
    if (width == 0) {
        width = 1;
    }
    if (shown.count_ <= width) {
        return shown;
    }
    const std::size_t end = (width - 1) / 2;
    const std::size_t start = width - 1 - end;
    shown.cells_[start] = NAME_CUT_MARK;
    std::memmove(&shown.cells_[start + 1], &shown.cells_[shown.count_ - end], end);
    shown.count_ = width;
    return shown;
}

bool name_from_typed(const char* typed, NameEntry& out) {
    std::mbstate_t state{};
    std::size_t used = 0;
    for (const char* p = typed; *p != '\0'; ++p) {
        const auto byte = static_cast<std::uint8_t>(*p);
        const char32_t ch = byte < ASCII_END ? byte : cp437_to_unicode(byte);
        if (used + MB_LEN_MAX >= out.size()) {
            return false;
        }
        const std::size_t made =
            locale_wcrtomb(out.data() + used, static_cast<wchar_t>(ch), &state);
        if (made == static_cast<std::size_t>(-1)) {
            return false;
        }
        used += made;
    }
    // A stateful set may need bytes to return to its initial shift state.
    const std::size_t made = locale_wcrtomb(out.data() + used, L'\0', &state);
    return made != static_cast<std::size_t>(-1);
}

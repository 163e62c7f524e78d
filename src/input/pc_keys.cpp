#include "input/pc_keys.hpp"

#include "pc/pc_key_codes.hpp"
#include "text/cp437.hpp"

#include <iterator>
#include <optional>
#include <string_view>

namespace {

PcKey extended(std::uint8_t scan) {
    return {{PCKEY_EXTENDED, scan}, 2};
}
PcKey single(std::uint8_t byte) {
    return {{byte, 0}, 1};
}
constexpr PcKey NOTHING{};

// Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, in NamedKey's order: the
// enhanced keyboard's codes. Shift changes none of them.
struct NavScans {
    std::uint8_t plain, ctrl, alt;
};
constexpr NavScans NAV_SCANS[] = {
    {0x48, 0x8D, 0x98}, {0x50, 0x91, 0xA0}, {0x4B, 0x73, 0x9B}, {0x4D, 0x74, 0x9D},
    {0x47, 0x77, 0x97}, {0x4F, 0x75, 0x9F}, {0x49, 0x84, 0x99}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

struct FunctionScans {
    std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 count up in four blocks of ten; F11 and F12 came later and sit apart.
constexpr std::uint8_t SHIFT_F1_SCAN = 0x54;
constexpr std::uint8_t CTRL_F1_SCAN = 0x5E;
constexpr std::uint8_t ALT_F1_SCAN = 0x68;
constexpr FunctionScans F11_SCANS{0x85, 0x87, 0x89, 0x8B};
constexpr FunctionScans F12_SCANS{0x86, 0x88, 0x8A, 0x8C};

FunctionScans function_scans(int index) {
    if (index == 10) {
        return F11_SCANS;
    }
    if (index == 11) {
        return F12_SCANS;
    }
    const auto i = static_cast<std::uint8_t>(index);
    return {static_cast<std::uint8_t>(SCAN_F1 + i), static_cast<std::uint8_t>(SHIFT_F1_SCAN + i),
            static_cast<std::uint8_t>(CTRL_F1_SCAN + i),
            static_cast<std::uint8_t>(ALT_F1_SCAN + i)};
}

constexpr std::uint8_t SCAN_CENTER = 0x4C;
constexpr std::uint8_t SCAN_CTRL_CENTER = 0x8F;
constexpr std::uint8_t SCAN_ALT_KEYPAD_ENTER = 0xA6;
constexpr std::uint8_t SCAN_SHIFT_TAB = SCAN_TAB;
constexpr std::uint8_t SCAN_CTRL_TAB = 0x94;
constexpr std::uint8_t SCAN_ALT_TAB = 0xA5;
// Ctrl+@ (Ctrl+2): the PC gives it as 0 then 3, so a lone 0 never appears.
constexpr std::uint8_t SCAN_CTRL_AT = 0x03;

// Alt with a character gives the scan code of its key, which counts along the keyboard's rows.
struct KeyRow {
    std::string_view keys;
    std::uint8_t first_scan;
};
constexpr KeyRow ALT_ROWS[] = {
    {"1234567890-=", 0x78},
    {"QWERTYUIOP[]", 0x10},
    {"ASDFGHJKL;'`", 0x1E},
    {"\\ZXCVBNM,./", 0x2B},
};
// A terminal sends the shifted character; the PC's scan code is that of the key under it.
constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}:\"~|<>?";
constexpr std::string_view UNSHIFTED = "1234567890-=[];'`\\,./";

std::optional<std::uint8_t> alt_scan(char32_t ch) {
    switch (ch) {
    case PCKEY_BACKSPACE:
    case PCKEY_CTRL_BACKSPACE:
        return SCAN_BACKSPACE;
    case PCKEY_TAB:
        return SCAN_ALT_TAB;
    case PCKEY_ENTER:
        return SCAN_ENTER;
    case PCKEY_ESCAPE:
        return SCAN_ESCAPE;
    default:
        break;
    }
    if (ch <= 0x20 || ch >= 0x7F) {
        return std::nullopt;
    }
    char c = static_cast<char>(ch);
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (const auto pos = SHIFTED.find(c); pos != std::string_view::npos) {
        c = UNSHIFTED[pos];
    }
    for (const KeyRow& row : ALT_ROWS) {
        if (const auto pos = row.keys.find(c); pos != std::string_view::npos) {
            return static_cast<std::uint8_t>(row.first_scan + pos);
        }
    }
    return std::nullopt;
}

} // namespace

PcKey pc_key_for(TermKey key) {
    const bool alt = (key.modifiers & MOD_ALT) != 0;
    const bool ctrl = (key.modifiers & MOD_CTRL) != 0;
    const bool shift = (key.modifiers & MOD_SHIFT) != 0;
    switch (key.key) {
    case NamedKey::Enter:
        return alt ? extended(SCAN_ALT_KEYPAD_ENTER)
                   : single(ctrl ? PCKEY_CTRL_ENTER : PCKEY_ENTER);
    case NamedKey::Center:
        if (alt) {
            return NOTHING; // Alt with the keypad types a character code on the PC
        }
        return extended(ctrl ? SCAN_CTRL_CENTER : SCAN_CENTER);
    case NamedKey::Backspace:
        return alt ? extended(SCAN_BACKSPACE)
                   : single(ctrl ? PCKEY_CTRL_BACKSPACE : PCKEY_BACKSPACE);
    case NamedKey::Tab:
        if (alt || ctrl || shift) {
            return extended(alt ? SCAN_ALT_TAB : ctrl ? SCAN_CTRL_TAB : SCAN_SHIFT_TAB);
        }
        return single(PCKEY_TAB);
    default:
        break;
    }
    const int index = static_cast<int>(key.key);
    if (key.key <= NamedKey::Delete) {
        const NavScans& scans = NAV_SCANS[index];
        return extended(alt ? scans.alt : ctrl ? scans.ctrl : scans.plain);
    }
    const FunctionScans scans = function_scans(index - static_cast<int>(NamedKey::F1));
    return extended(alt ? scans.alt : ctrl ? scans.ctrl : shift ? scans.shift : scans.plain);
}

PcKey pc_character_for(char32_t ch, std::uint8_t modifiers) {
    if ((modifiers & MOD_ALT) != 0) {
        if (ch == ' ') {
            return single(' '); // the PC gives Alt+Space as a plain space
        }
        if (const auto scan = alt_scan(ch)) {
            return extended(*scan);
        }
        return NOTHING; // Alt with anything else: the PC keyboard gives nothing
    }
    if ((modifiers & MOD_CTRL) != 0) {
        // The keys whose Ctrl form the PC has, though a terminal sends them plain unless it
        // reports modifiers (CSI u, modifyOtherKeys).
        switch (ch) {
        case PCKEY_TAB:
            return extended(SCAN_CTRL_TAB);
        case PCKEY_ENTER:
            return single(PCKEY_CTRL_ENTER);
        case PCKEY_BACKSPACE:
        case PCKEY_CTRL_BACKSPACE:
            return single(PCKEY_CTRL_BACKSPACE);
        case '2':
            ch = 0; // Ctrl+@ on the key of the 2
            break;
        case '6':
            ch = 0x1E; // Ctrl+^
            break;
        case '-':
            ch = 0x1F; // Ctrl+_
            break;
        default:
            if ((ch >= '@' && ch <= '_') || (ch >= 'a' && ch <= 'z')) {
                ch &= 0x1F;
            }
            break;
        }
    } else if ((modifiers & MOD_SHIFT) != 0 && ch == PCKEY_TAB) {
        return extended(SCAN_SHIFT_TAB);
    }
    if (ch == 0) {
        return extended(SCAN_CTRL_AT);
    }
    if (ch == PCKEY_CTRL_BACKSPACE) {
        return single(PCKEY_BACKSPACE); // the terminal's Backspace
    }
    if (ch < 0x80) {
        return single(static_cast<std::uint8_t>(ch));
    }
    if (const auto byte = cp437_from_unicode(ch); byte && *byte >= 0x80) {
        // Glyphs of the control range are left out: typing an arrow must not act as Escape.
        return single(*byte);
    }
    return NOTHING;
}

namespace {

// The keypad's operators with Alt and with Ctrl.
struct KeypadOperator {
    char32_t ch;
    std::uint8_t alt, ctrl;
};
constexpr KeypadOperator KEYPAD_OPERATORS[] = {
    {'*', 0x37, 0x96},
    {'-', 0x4A, 0x8E},
    {'+', 0x4E, 0x90},
    {'/', 0xA4, 0x95},
};
// The keys on the keypad's digits and point, which Ctrl gives whatever NumLock says.
constexpr std::u32string_view KEYPAD_DIGITS = U"0123456789.";
constexpr NamedKey KEYPAD_DIGIT_KEYS[] = {
    NamedKey::Insert, NamedKey::End,    NamedKey::Down,   NamedKey::PageDown,
    NamedKey::Left,   NamedKey::Center, NamedKey::Right,  NamedKey::Home,
    NamedKey::Up,     NamedKey::PageUp, NamedKey::Delete,
};
static_assert(std::size(KEYPAD_DIGIT_KEYS) == KEYPAD_DIGITS.size());

} // namespace

PcKey pc_keypad_for(char32_t ch, std::uint8_t modifiers) {
    const bool alt = (modifiers & MOD_ALT) != 0;
    const bool ctrl = (modifiers & MOD_CTRL) != 0;
    if (ch == PCKEY_ENTER) {
        return pc_key_for({NamedKey::Enter, modifiers});
    }
    for (const KeypadOperator& op : KEYPAD_OPERATORS) {
        if (op.ch == ch) {
            return alt    ? extended(op.alt)
                   : ctrl ? extended(op.ctrl)
                          : single(static_cast<std::uint8_t>(ch));
        }
    }
    if (const auto pos = KEYPAD_DIGITS.find(ch); pos != std::u32string_view::npos) {
        if (alt) {
            return NOTHING;
        }
        if (ctrl) {
            return pc_key_for({KEYPAD_DIGIT_KEYS[pos], MOD_CTRL});
        }
        return single(static_cast<std::uint8_t>(ch));
    }
    return pc_character_for(ch, modifiers);
}

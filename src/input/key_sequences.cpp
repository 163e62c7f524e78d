#include "input/key_sequences.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The VT220 numbering of "ESC [ n ~" keys, which xterm, VTE, tmux, rxvt and the Linux console
// share. 25-34 are F13-F20, which the Linux console and rxvt send for Shift+F3-F10 (their
// Shift+F1 and F2 send F11 and F12, which this table can only read as F11 and F12).
struct TildeKey {
    unsigned number;
    TermKey key;
};
constexpr TildeKey TILDE_KEYS[] = {
    {1, {NamedKey::Home}},
    {2, {NamedKey::Insert}},
    {3, {NamedKey::Delete}},
    {4, {NamedKey::End}},
    {5, {NamedKey::PageUp}},
    {6, {NamedKey::PageDown}},
    {7, {NamedKey::Home}},
    {8, {NamedKey::End}},
    {11, {NamedKey::F1}},
    {12, {NamedKey::F2}},
    {13, {NamedKey::F3}},
    {14, {NamedKey::F4}},
    {15, {NamedKey::F5}},
    {17, {NamedKey::F6}},
    {18, {NamedKey::F7}},
    {19, {NamedKey::F8}},
    {20, {NamedKey::F9}},
    {21, {NamedKey::F10}},
    {23, {NamedKey::F11}},
    {24, {NamedKey::F12}},
    {25, {NamedKey::F3, MOD_SHIFT}},
    {26, {NamedKey::F4, MOD_SHIFT}},
    {28, {NamedKey::F5, MOD_SHIFT}},
    {29, {NamedKey::F6, MOD_SHIFT}},
    {31, {NamedKey::F7, MOD_SHIFT}},
    {32, {NamedKey::F8, MOD_SHIFT}},
    {33, {NamedKey::F9, MOD_SHIFT}},
    {34, {NamedKey::F10, MOD_SHIFT}},
};

std::optional<TermKey> tilde_key(unsigned number) {
    const auto* found = std::find_if(std::begin(TILDE_KEYS), std::end(TILDE_KEYS),
                                     [number](const TildeKey& t) { return t.number == number; });
    if (found == std::end(TILDE_KEYS)) {
        return std::nullopt;
    }
    return found->key;
}

// The final byte of "ESC [ ... x" or "ESC O x" that names a key the same way in both.
std::optional<NamedKey> cursor_key(char final_byte) {
    switch (final_byte) {
    case 'A':
        return NamedKey::Up;
    case 'B':
        return NamedKey::Down;
    case 'C':
        return NamedKey::Right;
    case 'D':
        return NamedKey::Left;
    case 'H':
        return NamedKey::Home;
    case 'F':
        return NamedKey::End;
    case 'P':
        return NamedKey::F1;
    case 'Q':
        return NamedKey::F2;
    case 'R':
        return NamedKey::F3;
    case 'S':
        return NamedKey::F4;
    case 'E':
        return NamedKey::Center; // the keypad's 5 with NumLock off: xterm, VTE, st
    default:
        return std::nullopt;
    }
}

// The keypad in application mode sends "ESC O" and a letter for each key, the VT100's. Its
// operators send theirs whatever NumLock says; its digits and point send theirs only with
// NumLock off (rxvt, st, mlterm), since with NumLock on every terminal sends the plain digit:
// so these letters are the keys printed under the digits, as the PC reads them then.
std::optional<char32_t> keypad_operator(char final_byte) {
    constexpr std::string_view LETTERS = "jklmoX";
    constexpr std::string_view CHARACTERS = "*+,-/=";
    if (const auto pos = LETTERS.find(final_byte); pos != std::string_view::npos) {
        return static_cast<char32_t>(CHARACTERS[pos]);
    }
    return std::nullopt;
}

std::optional<NamedKey> keypad_key(char final_byte) {
    constexpr std::string_view LETTERS = "npqrstuvwxy"; // . 0 1 2 3 4 5 6 7 8 9
    constexpr NamedKey KEYS[] = {
        NamedKey::Delete,   NamedKey::Insert, NamedKey::End,    NamedKey::Down,
        NamedKey::PageDown, NamedKey::Left,   NamedKey::Center, NamedKey::Right,
        NamedKey::Home,     NamedKey::Up,     NamedKey::PageUp,
    };
    static_assert(std::size(KEYS) == LETTERS.size());
    if (const auto pos = LETTERS.find(final_byte); pos != std::string_view::npos) {
        return KEYS[pos];
    }
    return std::nullopt;
}

// st, with the keypad's application mode off, sends some modified editing keys as the
// sequences that erase or insert on its screen: "ESC [ J" Ctrl+End, "ESC [ 2 J" Shift+Home,
// "ESC [ K" Shift+End, "ESC [ 2 K" Shift+Delete, "ESC [ L" Ctrl+Insert ("ESC [ M", its
// Ctrl+Delete, is the mouse report's lead: see KeyRule::MouseX10). No terminal sends them for
// another key. Shift changes none of these keys on the PC.
struct StEditingKey {
    char final_byte;
    unsigned parameter;
    TermKey key;
};
constexpr StEditingKey ST_EDITING_KEYS[] = {
    {'J', 0, {NamedKey::End, MOD_CTRL}},
    {'J', 2, {NamedKey::Home}},
    {'K', 0, {NamedKey::End}},
    {'K', 2, {NamedKey::Delete}},
    {'L', 0, {NamedKey::Insert, MOD_CTRL}},
};

std::optional<TermKey> st_editing_key(const SequenceParams& params, char final_byte) {
    if (params.count > 1) {
        return std::nullopt;
    }
    const unsigned parameter = params.at(0, 0);
    for (const StEditingKey& st : ST_EDITING_KEYS) {
        if (st.final_byte == final_byte && st.parameter == parameter) {
            return st.key;
        }
    }
    return std::nullopt;
}

// "ESC [ 1 ; m x" with a letter: cursor keys and F1-F4, xterm's modifier second; back tab.
SequenceMeaning csi_letter_meaning(const SequenceParams& params, char final_byte) {
    SequenceMeaning meaning;
    meaning.modifiers = xterm_modifiers(params.at(1, 1));
    if (final_byte == 'Z') {
        meaning.key = TermKey{NamedKey::Tab, MOD_SHIFT};
    } else if (const auto key = cursor_key(final_byte)) {
        meaning.key = TermKey{*key};
    } else if (const auto st_key = st_editing_key(params, final_byte)) {
        meaning.key = st_key;
        meaning.modifiers = MOD_NONE;
    }
    return meaning;
}

// "ESC [ n ; m ~" in the VT220 numbering, and rxvt's forms that end in '^' for Ctrl, '$' for
// Shift and '@' for both in place of the modifier.
SequenceMeaning tilde_meaning(const SequenceParams& params, char final_byte) {
    SequenceMeaning meaning;
    meaning.key = tilde_key(params.at(0, 0));
    switch (final_byte) {
    case '^':
        meaning.modifiers = MOD_CTRL;
        break;
    case '$':
        meaning.modifiers = MOD_SHIFT;
        break;
    case '@':
        meaning.modifiers = MOD_CTRL | MOD_SHIFT;
        break;
    default:
        meaning.modifiers = xterm_modifiers(params.at(1, 1));
        break;
    }
    return meaning;
}

// kitty's codes for the keypad's keys in "ESC [ c ; m u", from 57399 on: the digits, point and
// operators (which it sends for the digits with NumLock on), Enter, '=' and ',', then the
// keys under the digits (NumLock off) and the 5's.
constexpr unsigned KITTY_KEYPAD_FIRST = 57399;
constexpr std::u32string_view KITTY_KEYPAD_CHARACTERS = U"0123456789./*-+\r=,";
constexpr NamedKey KITTY_KEYPAD_KEYS[] = {
    NamedKey::Left,   NamedKey::Right,    NamedKey::Up,     NamedKey::Down,
    NamedKey::PageUp, NamedKey::PageDown, NamedKey::Home,   NamedKey::End,
    NamedKey::Insert, NamedKey::Delete,   NamedKey::Center,
};

void kitty_keypad_meaning(unsigned code, SequenceMeaning& meaning) {
    const unsigned index = code - KITTY_KEYPAD_FIRST;
    if (index < KITTY_KEYPAD_CHARACTERS.size()) {
        meaning.ch = KITTY_KEYPAD_CHARACTERS[index];
        meaning.keypad = true;
    } else if (index - KITTY_KEYPAD_CHARACTERS.size() < std::size(KITTY_KEYPAD_KEYS)) {
        meaning.key = TermKey{KITTY_KEYPAD_KEYS[index - KITTY_KEYPAD_CHARACTERS.size()]};
    }
}

// A character with modifiers: "ESC [ c ; m u" (CSI u, fixterms, kitty) and xterm's
// modifyOtherKeys "ESC [ 27 ; m ; c ~". Tab, Enter, Backspace and Escape come this way too, as
// their control characters, which is how a terminal that reports modifiers tells Ctrl+Enter
// from Enter.
SequenceMeaning character_meaning(const SequenceParams& params, char final_byte) {
    SequenceMeaning meaning;
    meaning.modifiers = xterm_modifiers(params.at(1, 1));
    if (final_byte != 'u') {
        meaning.ch = params.at(2, 0); // 0 is Ctrl+@, as the PC gives it
    } else if (const unsigned ch = params.at(0, 0); ch >= KITTY_KEYPAD_FIRST) {
        kitty_keypad_meaning(ch, meaning);
    } else if (ch != 0) {
        meaning.ch = ch;
    }
    return meaning;
}

constexpr unsigned MODIFY_OTHER_KEYS = 27;

bool is_character_form(const SequenceParams& params, char final_byte) {
    return final_byte == 'u' ||
           (final_byte == '~' && params.at(0, 0) == MODIFY_OTHER_KEYS && params.count >= 3);
}

bool is_tilde_form(char final_byte) {
    return final_byte == '~' || final_byte == '^' || final_byte == '$' || final_byte == '@';
}

} // namespace

std::uint8_t xterm_modifiers(unsigned parameter) {
    if (parameter < 2) {
        return MOD_NONE;
    }
    const unsigned bits = parameter - 1;
    std::uint8_t mods = MOD_NONE;
    if ((bits & 1) != 0) {
        mods |= MOD_SHIFT;
    }
    if ((bits & (2 | 8)) != 0) {
        mods |= MOD_ALT;
    }
    if ((bits & 4) != 0) {
        mods |= MOD_CTRL;
    }
    return mods;
}

// "ESC [ [ A" to "ESC [ [ E": the Linux console's F1-F5.
SequenceMeaning linux_fkey_meaning(char final_byte) {
    SequenceMeaning meaning;
    if (final_byte >= 'A' && final_byte <= 'E') {
        meaning.key = TermKey{function_key(final_byte - 'A')};
    }
    return meaning;
}

// "ESC O x": the cursor and keypad keys in application mode, F1-F4, rxvt's Ctrl+arrows; a
// modifier as xterm's parameter ("ESC O 5 j" Ctrl+KP*).
SequenceMeaning ss3_meaning(const SequenceParams& params, char final_byte) {
    SequenceMeaning meaning;
    // Old xterms put the modifier as a lone digit: "ESC O 5 P" for Ctrl+F1.
    meaning.modifiers = xterm_modifiers(params.count >= 2 ? params.at(1, 1) : params.at(0, 1));
    if (const auto key = cursor_key(final_byte)) {
        meaning.key = TermKey{*key};
    } else if (final_byte >= 'a' && final_byte <= 'd') {
        constexpr NamedKey ARROWS[] = {NamedKey::Up, NamedKey::Down, NamedKey::Right,
                                       NamedKey::Left};
        meaning.key = TermKey{ARROWS[final_byte - 'a'], MOD_CTRL};
    } else if (final_byte == 'M') {
        meaning.key = TermKey{NamedKey::Enter};
    } else if (const auto keypad = keypad_key(final_byte)) {
        meaning.key = TermKey{*keypad};
    } else {
        meaning.ch = keypad_operator(final_byte);
        meaning.keypad = true;
    }
    return meaning;
}

SequenceMeaning csi_meaning(const SequenceParams& params, char final_byte) {
    if (is_character_form(params, final_byte)) {
        return character_meaning(params, final_byte);
    }
    if (is_tilde_form(final_byte)) {
        return tilde_meaning(params, final_byte);
    }
    return csi_letter_meaning(params, final_byte);
}

unsigned SequenceParams::at(int index, unsigned fallback) const {
    if (index >= count || index >= MAX) {
        return fallback;
    }
    const unsigned value = values[static_cast<std::size_t>(index)];
    return value == 0 ? fallback : value;
}

bool SequenceParams::take(char32_t ch) {
    if (ch >= '0' && ch <= '9') {
        if (count == 0) {
            count = 1;
        }
        if (count <= MAX) {
            unsigned& value = values[static_cast<std::size_t>(count - 1)];
            value = std::min(value * 10 + static_cast<unsigned>(ch - '0'), 99999U);
        }
        return true;
    }
    if (ch == ';' || ch == ':') {
        if (count == 0) {
            count = 1;
        }
        if (count <= MAX) {
            ++count;
        }
        return true;
    }
    return false;
}

SequenceBody::Step SequenceBody::take(char32_t ch) {
    if (ch < 0x20 || ch > 0x7E) {
        return Step::Broken;
    }
    if (ch >= 0x30 && ch <= 0x3F) {
        if (!params_.take(ch)) {
            not_a_key_ = true;
        }
        return Step::More;
    }
    const bool rxvt_shift = ch == '$' && csi_ && params_.count > 0 && !not_a_key_;
    if (ch <= 0x2F && !rxvt_shift) {
        not_a_key_ = true;
        return Step::More;
    }
    return Step::Final;
}

std::optional<TermKey> key_for_sequence(std::string_view sequence) {
    if (sequence.size() < 3 || sequence[0] != '\x1b') {
        return std::nullopt;
    }
    const char introducer = sequence[1];
    const std::string_view rest = sequence.substr(2);
    if (introducer == '[' && rest[0] == '[') {
        if (rest.size() != 2) {
            return std::nullopt;
        }
        return linux_fkey_meaning(rest[1]).key;
    }
    if (introducer == '[' && rest[0] == 'M') {
        return std::nullopt; // an X10 mouse report
    }
    if (introducer != '[' && introducer != 'O') {
        return std::nullopt;
    }
    const bool csi = introducer == '[';
    SequenceBody body(csi);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const SequenceBody::Step step = body.take(static_cast<unsigned char>(rest[i]));
        if (step == SequenceBody::Step::Broken) {
            return std::nullopt;
        }
        if (step == SequenceBody::Step::More) {
            continue;
        }
        if (i + 1 != rest.size() || !body.is_key()) {
            return std::nullopt; // bytes after the end, or a report
        }
        const char final_byte = rest[i];
        SequenceMeaning meaning =
            csi ? csi_meaning(body.params(), final_byte) : ss3_meaning(body.params(), final_byte);
        if (!meaning.key) {
            return std::nullopt;
        }
        meaning.key->modifiers |= meaning.modifiers;
        return meaning.key;
    }
    return std::nullopt;
}

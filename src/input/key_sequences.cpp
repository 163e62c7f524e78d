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
    default:
        return std::nullopt;
    }
}

// The keypad in application mode sends "ESC O" and a letter for each character key.
std::optional<char32_t> keypad_character(char final_byte) {
    constexpr std::string_view LETTERS = "jklmnopqrstuvwxyX";
    constexpr std::string_view CHARACTERS = "*+,-./0123456789=";
    if (const auto pos = LETTERS.find(final_byte); pos != std::string_view::npos) {
        return static_cast<char32_t>(CHARACTERS[pos]);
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

// A character with modifiers: "ESC [ c ; m u" (CSI u, fixterms) and xterm's modifyOtherKeys
// "ESC [ 27 ; m ; c ~".
SequenceMeaning character_meaning(const SequenceParams& params, char final_byte) {
    SequenceMeaning meaning;
    if (final_byte != 'u') {
        meaning.ch = params.at(2, 0); // 0 is Ctrl+@, as the PC gives it
    } else if (const unsigned ch = params.at(0, 0); ch != 0) {
        meaning.ch = ch;
    }
    meaning.modifiers = xterm_modifiers(params.at(1, 1));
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

// "ESC O x": the cursor and keypad keys in application mode, F1-F4, rxvt's Ctrl+arrows.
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
    } else {
        meaning.ch = keypad_character(final_byte);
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

namespace {

// The meaning of the bytes after "ESC [" or "ESC O", when they are parameters and one final
// byte and nothing after it.
std::optional<TermKey> key_after_introducer(std::string_view rest, bool csi) {
    SequenceParams params;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto ch = static_cast<unsigned char>(rest[i]);
        const bool last = i + 1 == rest.size();
        if (ch >= 0x30 && ch <= 0x3F) {
            if (!params.take(ch)) {
                return std::nullopt; // a report, not a key
            }
            continue;
        }
        // rxvt ends Shift+key with '$'; any other byte below 0x40 is an intermediate.
        const bool final_byte =
            (ch >= 0x40 && ch <= 0x7E) || (ch == '$' && csi && params.count > 0);
        if (!final_byte || !last) {
            return std::nullopt;
        }
        SequenceMeaning meaning = csi ? csi_meaning(params, static_cast<char>(ch))
                                      : ss3_meaning(params, static_cast<char>(ch));
        if (!meaning.key) {
            return std::nullopt;
        }
        meaning.key->modifiers |= meaning.modifiers;
        return meaning.key;
    }
    return std::nullopt;
}

} // namespace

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
    return key_after_introducer(rest, introducer == '[');
}

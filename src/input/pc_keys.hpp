// The PC keyboard's tables: which bytes a key gives, with or without Shift, Ctrl and Alt. The key
// decoder reads what the terminal sent; this says what a PC would have given for it.
#pragma once

#include <array>
#include <cstdint>

// Keys without a character, in the order of the tables in pc_keys.cpp.
enum class NamedKey : std::uint8_t {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Enter,     // the keypad's Enter
    Backspace, // a terminal's erase key, whichever byte it sends
    Tab,       // only with a modifier: Shift+Tab is the back-tab key
    Center,    // the keypad's 5 with NumLock off, which has no key of its own elsewhere
};

inline constexpr int FUNCTION_KEY_COUNT = 12;

// F1 + index, for index 0 to 11.
constexpr NamedKey function_key(int index) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + index);
}

// Modifier bits, as xterm counts them in its sequences (the parameter less one); Meta counts
// as Alt.
enum KeyModifier : std::uint8_t {
    MOD_NONE = 0,
    MOD_SHIFT = 1,
    MOD_ALT = 2,
    MOD_CTRL = 4,
};

struct TermKey {
    NamedKey key;
    std::uint8_t modifiers = MOD_NONE;
    bool operator==(const TermKey&) const = default;
};

// The PC bytes of a key: 0 then the scan code for a key without a character, or the one byte of
// Enter, Backspace or Tab. With several modifiers the PC's order holds: Alt, then Ctrl, then Shift.
struct PcKey {
    std::array<std::uint8_t, 2> bytes{};
    std::uint8_t count = 0;
    bool operator==(const PcKey&) const = default;
};

PcKey pc_key_for(TermKey key);

// The PC bytes of a typed character with the modifiers the terminal reported: Alt gives the scan
// code of the character's key, Ctrl folds letters to control bytes, a character outside ASCII
// gives its CP437 byte. Nothing (count 0) where the PC keyboard has no such key.
PcKey pc_character_for(char32_t ch, std::uint8_t modifiers);

// The same for a key of the numeric keypad that gives a character ('0'-'9', '.', '*', '-', '+',
// '/', or '\r' for its Enter): with Ctrl or Alt the enhanced keyboard gives codes of the
// keypad's own (Alt+KP* 0 37, Ctrl+KP* 0 96), and Alt with a digit gives nothing, since it
// types a character code on the PC.
PcKey pc_keypad_for(char32_t ch, std::uint8_t modifiers);

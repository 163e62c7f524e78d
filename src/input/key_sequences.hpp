// What a finished escape sequence means, one function for each family of terminal key
// sequences: "ESC [" (CSI, with the VT220 and rxvt "~" forms, CSI u and modifyOtherKeys),
// "ESC O" (SS3) and the Linux console's "ESC [ [". The key decoder finds where a sequence ends
// and hands over its parameters and final byte.
#pragma once

#include "input/pc_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The parameters of a sequence: numbers separated by ';' (or ':'), the count seen so far.
struct SequenceParams {
    static constexpr int MAX = 4;
    std::array<unsigned, MAX> values{};
    int count = 0;
    // The parameter at index, or fallback where it is missing or 0.
    unsigned at(int index, unsigned fallback) const;
    // Takes a parameter byte (0x30-0x3F): a digit or a separator. False for a private marker
    // ('<', '=', '>', '?'), which mouse reports and answers to queries carry.
    bool take(char32_t ch);
};

// A key, a character with modifiers (CSI u), or nothing of the PC's.
struct SequenceMeaning {
    std::optional<TermKey> key;
    std::optional<char32_t> ch;
    std::uint8_t modifiers = MOD_NONE;
    bool keypad = false; // ch is typed on the numeric keypad (see pc_keypad_for)
};

// xterm's modifier parameter: 1 plus a bit each for Shift, Alt, Ctrl and Meta.
std::uint8_t xterm_modifiers(unsigned parameter);

SequenceMeaning csi_meaning(const SequenceParams& params, char final_byte);
SequenceMeaning ss3_meaning(const SequenceParams& params, char final_byte);
SequenceMeaning linux_fkey_meaning(char final_byte);

// The key a complete escape sequence stands for ("\x1b[1;5D" is Ctrl+Left) in the forms above,
// read straight from the string: a terminfo key capability is one such sequence.
std::optional<TermKey> key_for_sequence(std::string_view sequence);

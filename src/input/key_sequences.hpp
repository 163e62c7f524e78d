// The grammar of terminal key sequences: where the body of one ends (SequenceBody, the one
// reader of it for the key matcher and for a capability's sequence read whole), and what a
// finished one means, one function for each family: "ESC [" (CSI, with the VT220 and rxvt "~"
// forms, CSI u and modifyOtherKeys), "ESC O" (SS3) and the Linux console's "ESC [ [".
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

// What follows "ESC [" or "ESC O", read one character at a time: parameters (0x30-0x3F),
// intermediates (0x20-0x2F) and a final byte (0x40-0x7E), and rxvt's '$' after a CSI's
// parameters, which ends its Shift+key where it would otherwise be an intermediate. A private
// marker or an intermediate makes a report (mouse, focus, an answer to a query), no key.
class SequenceBody {
  public:
    enum class Step : std::uint8_t {
        More,   // not ended yet
        Final,  // ch was the final byte
        Broken, // ch is no part of any sequence: what came before stopped short
    };
    explicit SequenceBody(bool csi = true) : csi_(csi) {}
    Step take(char32_t ch);
    // Whether what was read, ended by its final byte, can be a key at all.
    bool is_key() const { return !not_a_key_; }
    const SequenceParams& params() const { return params_; }

  private:
    SequenceParams params_;
    bool csi_;
    bool not_a_key_ = false;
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

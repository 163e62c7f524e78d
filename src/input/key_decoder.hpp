// Turns what a terminal sends into the bytes a PC keyboard gives: a character as its byte, a key
// without a character as 0 and then its scan code. Pure: the terminal back end feeds it the
// characters it reads, and the news that the input went quiet, so every case can be tested
// without a terminal or a clock. A back end whose library names keys itself may feed those too.
//
// The grammar reads the forms of xterm, VTE, tmux and screen, rxvt, the Linux console, CSI u and
// modifyOtherKeys; the sequences the terminal's own description gives are learned into a table
// that is read first (see learned_keys.hpp).
#pragma once

#include "input/key_sequences.hpp"
#include "input/learned_keys.hpp"
#include "input/pc_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// One piece of terminal input.
struct InputEvent {
    enum class Kind : std::uint8_t {
        Character, // a Unicode character, control bytes and the bytes of sequences too
        Key,       // a key a terminal library recognised
        Quiet,     // nothing more arrived within the escape delay
    };
    Kind kind = Kind::Quiet;
    char32_t ch = 0;
    TermKey key{NamedKey::Up};

    static InputEvent character(char32_t c) { return {Kind::Character, c, {NamedKey::Up}}; }
    static InputEvent named(NamedKey k, std::uint8_t modifiers = MOD_NONE) {
        return {Kind::Key, 0, {k, modifiers}};
    }
    static InputEvent quiet() { return {}; }
};

class KeyDecoder {
  public:
    // Takes the next piece of input; the PC bytes it completes become readable with next_byte.
    // Call it only when has_byte() is false: a key yields at most a few bytes.
    void feed(const InputEvent& event);

    bool has_byte() const { return head_ != tail_; }
    std::uint8_t next_byte();

    // True while the start of an escape sequence is held: the caller must feed Quiet once the
    // escape delay passes with no more input, or a lone Escape would never come out.
    bool needs_quiet() const { return state_ != State::Ground; }

    // The table of the terminal's own sequences, read before the grammar.
    LearnedKeys& learned() { return learned_; }

  private:
    enum class State : std::uint8_t {
        Ground,
        Learned,      // bytes that begin a learned sequence, held until it is whole or not
        Escape,       // ESC: Escape itself, Alt with the next key, or a sequence's start
        EscapeEscape, // ESC ESC: rxvt puts Alt before a sequence this way
        Csi,          // ESC [
        LinuxFKey,    // ESC [ [, the Linux console's F1-F5
        Ss3,          // ESC O
        MouseX10,     // ESC [ M and its three raw bytes
    };

    void feed_key(TermKey key);
    void feed_quiet();
    void feed_character(char32_t ch);
    void hold(char32_t ch);
    void release();
    void emit_learned(TermKey key);
    void grammar_character(char32_t ch);
    void feed_parameters(char32_t ch);
    void in_sequence(char32_t ch);
    void start_sequence(State state, bool alt);
    void finish_sequence(char final_byte);
    void emit_key(TermKey key);
    void emit_character(char32_t ch, std::uint8_t modifiers);
    void emit(PcKey pc);
    void emit(std::uint8_t byte);

    State state_ = State::Ground;
    bool alt_ = false; // the sequence being read had an ESC before it
    SequenceParams params_;
    bool private_ = false;      // a '<', '=', '>' or '?' before the numbers: a report, not a key
    bool intermediate_ = false; // a byte from 0x20-0x2F before the final: no key of ours
    bool any_byte_ = false;     // something followed "ESC [" or "ESC O"
    int raw_left_ = 0;          // MouseX10: bytes still to swallow
    State kind_ = State::Csi;   // Csi, LinuxFKey or Ss3: how the finished sequence is read

    LearnedKeys learned_;
    std::array<char, LearnedKeys::MAX_LENGTH> held_{};
    std::uint8_t held_count_ = 0;
    std::optional<TermKey> held_exact_; // the held bytes are a learned sequence, and begin another
    bool held_alt_ = false; // an ESC came before them: rxvt's way of putting Alt before a key

    // Room for what a released run of held bytes gives: a byte or a pair for each of them.
    std::array<std::uint8_t, 2 * LearnedKeys::MAX_LENGTH + 2> out_{};
    std::uint8_t head_ = 0;
    std::uint8_t tail_ = 0;
};

// Turns what a terminal sends into the bytes a PC keyboard gives: a character as its byte, a key
// without a character as 0 and then its scan code. Pure: the terminal back end feeds it the
// bytes it reads (or the characters its library decoded), and the news that the input went
// quiet, so every case can be tested without a terminal or a clock. A back end whose library
// names keys itself may feed those too.
//
// One matcher reads the characters against one table (key_table.hpp): the sequences of the
// terminal's own description and the grammar's families (xterm, VTE, tmux and screen, rxvt,
// the Linux console, CSI u and modifyOtherKeys). The longest match wins: a whole key that could
// still grow is kept while more may come, and given when the next character cannot go on with
// it (which is then read afresh) or when the input goes quiet. That is the Escape wait: ESC is
// Escape, unless more comes within the escape delay.
#pragma once

#include "input/byte_characters.hpp"
#include "input/key_matcher.hpp"
#include "input/key_table.hpp"
#include "input/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

    // Takes the next byte the terminal sent, in the character set chosen with
    // read_bytes_as (UTF-8 unless told): a byte that is no character of it, or that cuts one
    // short, costs only itself and gives no PC byte. A read of up to BURST bytes may be fed
    // whole before its PC bytes are read out; more only when has_byte() is false.
    static constexpr std::size_t BURST = 64;
    void feed_byte(std::uint8_t byte);
    void read_bytes_as(ByteCharset charset) { characters_ = ByteCharacters(charset); }

    bool has_byte() const { return head_ != tail_; }
    std::uint8_t next_byte();
    // Copies the bytes waiting to be read, without taking them, for the key log; returns how many.
    // A burst gives at most a pair for each of its characters and of those held before it (a
    // byte cut short is one more): 2 * (BURST + 1 + MAX_LENGTH + 2). The ring holds one less
    // than its size, 256, whose index wraps by itself.
    static constexpr std::size_t MOST_WAITING = 255;
    static_assert(2 * (BURST + 1 + KeyTable::MAX_LENGTH + 2) <= MOST_WAITING);
    std::size_t waiting(std::span<std::uint8_t, MOST_WAITING> out) const;

    // True while the start of a key is held (a lone ESC, the start of a sequence, part of a
    // character's bytes): the caller must feed Quiet once the escape delay passes with no more
    // input, or a lone Escape would never come out.
    bool needs_quiet() const { return matcher_.started() || characters_.partial(); }

    // The table of sequences; the back end learns the terminal's own into it.
    KeyTable& table() { return table_; }

  private:
    void feed_character(char32_t ch);
    void feed_key(TermKey key);
    void feed_quiet();
    void settle();
    void emit(PcKey pc);

    KeyTable table_;
    KeyMatcher matcher_;
    PcKey longest_; // what the longest match since the start of the key gives
    // The characters read after that match, read afresh if no longer one comes: a learned
    // sequence is the longest way past a match, and rxvt's ESC before it one more.
    std::array<char32_t, KeyTable::MAX_LENGTH + 2> after_{};
    std::uint8_t after_count_ = 0;
    ByteCharacters characters_;

    std::array<std::uint8_t, MOST_WAITING + 1> out_{};
    static_assert(MOST_WAITING + 1 == 256, "head_ and tail_ wrap as std::uint8_t does");
    std::uint8_t head_ = 0;
    std::uint8_t tail_ = 0;
};

// Turns what a terminal sends into the bytes a PC keyboard gives: a character as its byte, a key
// without a character as 0 and then its scan code. Pure: the terminal back end feeds it
// characters, keys the terminal library already named, and the news that the input went quiet,
// so every case can be tested without a terminal or a clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Keys without a character that a terminal library names.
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
};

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

// One piece of terminal input.
struct InputEvent {
    enum class Kind : std::uint8_t {
        Character, // a Unicode character, control bytes and the bytes of unknown sequences too
        Key,       // a key the terminal library recognised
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

// The PC bytes of a key: 0 then the scan code for a key without a character, or the one byte of
// Enter, Backspace or Tab. With several modifiers the PC's order holds: Alt, then Ctrl, then Shift.
struct PcKey {
    std::array<std::uint8_t, 2> bytes{};
    std::uint8_t count = 0;
    bool operator==(const PcKey&) const = default;
};

PcKey pc_key_for(TermKey key);

// The key a complete escape sequence stands for ("\x1b[1;5D" is Ctrl+Left), in the forms of
// xterm, VTE, tmux and screen, rxvt and the Linux console. Used to learn what a terminal's
// numbered function keys mean from the strings its description gives them.
std::optional<TermKey> key_for_sequence(std::string_view sequence);

class KeyDecoder {
    friend std::optional<TermKey> key_for_sequence(std::string_view sequence);

  public:
    // Takes the next piece of input; the PC bytes it completes become readable with next_byte.
    // Call it only when has_byte() is false: a key yields at most a few bytes.
    void feed(const InputEvent& event);

    bool has_byte() const { return head_ != tail_; }
    std::uint8_t next_byte();

    // True while the start of an escape sequence is held: the caller must feed Quiet once the
    // escape delay passes with no more input, or a lone Escape would never come out.
    bool needs_quiet() const { return state_ != State::Ground; }

  private:
    enum class State : std::uint8_t {
        Ground,
        Escape,       // ESC: Escape itself, Alt with the next key, or a sequence's start
        EscapeEscape, // ESC ESC: rxvt puts Alt before a sequence this way
        Csi,          // ESC [
        LinuxFKey,    // ESC [ [, the Linux console's F1-F5
        Ss3,          // ESC O
        MouseX10,     // ESC [ M and its three raw bytes
    };

    void feed_character(char32_t ch);
    void feed_parameters(char32_t ch);
    void in_sequence(char32_t ch);
    void start_sequence(State state, bool alt);
    void finish_sequence(char final_byte);
    unsigned param(int index, unsigned fallback) const;
    void emit_key(TermKey key);
    void emit_character(char32_t ch, std::uint8_t modifiers);
    void emit(std::uint8_t byte);

    State state_ = State::Ground;
    bool alt_ = false; // the sequence being read had an ESC before it
    // The sequence's parameters: numbers separated by ';', the count seen so far.
    static constexpr int MAX_PARAMS = 4;
    std::array<unsigned, MAX_PARAMS> params_{};
    int param_count_ = 0;
    bool private_ = false;      // a '<', '=', '>' or '?' before the numbers: a report, not a key
    bool intermediate_ = false; // a byte from 0x20-0x2F before the final: no key of ours
    bool any_byte_ = false;     // something followed "ESC [" or "ESC O"
    int raw_left_ = 0;          // MouseX10: bytes still to swallow
    State kind_ = State::Csi;   // Csi, LinuxFKey or Ss3: how the finished sequence is read
    std::optional<TermKey> last_key_; // the key the last finished sequence meant

    std::array<std::uint8_t, 8> out_{};
    std::uint8_t head_ = 0;
    std::uint8_t tail_ = 0;
};

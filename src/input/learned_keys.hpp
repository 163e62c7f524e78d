// The key sequences a terminal's description gives, learned once at start: sequence -> key. The
// key decoder looks here before its own grammar, so a terminal whose keys send unusual strings
// (a vt52's "ESC A" for Up, a function key in a form of its own) is read as it says.
// Pure: the terminal back end hands in each capability's name and string.
#pragma once

#include "input/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// How a learned table answers the bytes read so far.
struct LearnedMatch {
    std::optional<TermKey> exact; // they are a whole learned sequence
    bool longer = false;          // they begin a longer learned sequence
};

class LearnedKeys {
  public:
    static constexpr std::size_t CAPACITY = 192;
    static constexpr std::size_t MAX_LENGTH = 15;

    // Takes a sequence led by ESC, of at most MAX_LENGTH bytes; others are left to the grammar
    // (DEL and ^H as erase keys, for one, are what it reads anyway). A sequence already learned
    // keeps its first key.
    void add(std::string_view sequence, TermKey key);

    // Learns what the terminfo capability of this name means (see key_capability_name); false
    // when the name is no key capability or the sequence was not taken.
    bool learn(std::string_view capability, std::string_view sequence);

    LearnedMatch match(std::string_view bytes) const;
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

  private:
    struct Entry {
        std::array<char, MAX_LENGTH> bytes{};
        std::uint8_t length = 0;
        TermKey key{NamedKey::Up};
        std::string_view view() const { return {bytes.data(), length}; }
    };
    std::array<Entry, CAPACITY> entries_{};
    std::size_t count_ = 0;
};

// The key a terminfo key capability stands for: kcuu1 Up, kf13 what that terminal's F13 string
// says (Shift+F1 to xterm, Shift+F3 to the Linux console), kLFT5 Ctrl+Left in ncurses' extended
// names, whose digit is xterm's modifier parameter.
std::optional<TermKey> key_for_capability(std::string_view name, std::string_view sequence);

// The names of every capability key_for_capability knows, for the back end to look up: index 0
// to KEY_CAPABILITY_COUNT - 1, written NUL-terminated into name.
inline constexpr int KEY_CAPABILITY_COUNT = 20 + 63 + 10 * 8;
using CapabilityName = std::array<char, 8>;
void key_capability_name(int index, CapabilityName& name);

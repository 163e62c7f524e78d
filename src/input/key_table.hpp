// The one table of key sequences that the key matcher reads, kept sorted so that each byte read
// narrows a run of rows, as a walk down a trie would. A row is one of two kinds:
//  - a sequence from the terminal's own description: these bytes are this key;
//  - the lead of one of the grammar's families: these bytes begin a family whose rest a rule
//    reads (see KeyRule), because the families are open-ended and cannot be listed.
// The leads are there from the start; the terminal's sequences are learned when it is known.
#pragma once

#include "input/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// How the characters after a row's bytes are read.
enum class KeyRule : std::uint8_t {
    None,      // a learned sequence, whole: the row's key
    Alt,       // ESC: Escape itself, or Alt with the one character after it
    AltPrefix, // ESC ESC: rxvt's Alt before a sequence, which is read from its own ESC
    Csi,       // ESC [: parameters, intermediates and a final byte
    Ss3,       // ESC O: the same, in the SS3 family's meanings
    LinuxFKey, // ESC [ [: the Linux console's F1-F5, one final byte
    MouseX10,  // ESC [ M: a mouse report's three raw bytes, which mean no key
};

struct KeyRow {
    static constexpr std::size_t MAX_LENGTH = 15;
    std::array<char, MAX_LENGTH> bytes{};
    std::uint8_t length = 0;
    TermKey key{NamedKey::Up};
    KeyRule rule = KeyRule::None;
    std::string_view view() const { return {bytes.data(), length}; }
};

// The rows that begin with the bytes walked so far: [first, end) of the sorted table.
struct KeyRows {
    std::uint16_t first = 0;
    std::uint16_t end = 0;
    bool empty() const { return first == end; }
};

// How the learned sequences answer some bytes (for the table's own users and its tests).
struct LearnedMatch {
    std::optional<TermKey> exact; // they are a whole learned sequence
    bool longer = false;          // they begin a longer row
};

class KeyTable {
  public:
    static constexpr std::size_t CAPACITY = 192; // learned sequences
    static constexpr std::size_t MAX_LENGTH = KeyRow::MAX_LENGTH;

    KeyTable(); // the grammar's leads only

    // Takes a sequence led by ESC, of 2 to MAX_LENGTH bytes; others are left to the grammar
    // (DEL and ^H as erase keys, for one, are what it reads anyway). A sequence already learned
    // keeps its first key.
    void add(std::string_view sequence, TermKey key);

    // Learns what the terminfo capability of this name means (see key_capability_name); false
    // when the name is no key capability or the sequence was not taken.
    bool learn(std::string_view capability, std::string_view sequence);

    LearnedMatch match(std::string_view bytes) const;
    std::size_t size() const { return learned_; }

    // The walk: every row, then the rows of `rows` (whose first `depth` bytes are the same)
    // that go on with ch. Rows exactly `depth` long come first in any run.
    KeyRows all() const { return {0, count_}; }
    KeyRows narrow(KeyRows rows, std::size_t depth, char32_t ch) const;
    const KeyRow& row(std::size_t index) const { return rows_[index]; }

  private:
    static constexpr std::size_t LEADS = 6;
    void insert(std::string_view bytes, TermKey key, KeyRule rule);

    std::array<KeyRow, CAPACITY + LEADS> rows_{};
    std::uint16_t count_ = 0;
    std::size_t learned_ = 0;
};

// Puts the characters of the locale's encoding together from a terminal's bytes, one byte at a
// time, so that the read loop can read the terminal's bytes as they come. A byte that is no
// character of the locale, or a sequence that breaks off, is lost alone: the byte that broke it
// off is read afresh, so the rest of a burst (its Enter too) still arrives.
#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>

class CharacterAssembler {
  public:
    // The character this byte completes, or nothing: the byte begins or continues a character,
    // or it is no character at all (dropped).
    std::optional<char32_t> feed(std::uint8_t byte);

    // Forgets the start of a character that is being held.
    void reset();

    // Whether the start of a character is held.
    bool holds() const { return holding_; }

  private:
    std::mbstate_t state_{};
    bool holding_ = false;
};

#include "input/character_assembler.hpp"

#include <cstddef>

namespace {

constexpr std::size_t INCOMPLETE = static_cast<std::size_t>(-2);
constexpr std::size_t INVALID = static_cast<std::size_t>(-1);

} // namespace

// mbrtowc reads the locale's encoding whatever it is (UTF-8, a single-byte set, EUC ...), which
// is what a terminal set up for that locale sends.
std::optional<char32_t> CharacterAssembler::feed(std::uint8_t byte) {
    const char in = static_cast<char>(byte);
    wchar_t out = 0;
    const std::size_t used = std::mbrtowc(&out, &in, 1, &state_);
    if (used == INCOMPLETE) {
        holding_ = true;
        return std::nullopt;
    }
    if (used == INVALID) {
        const bool broke_off = holding_;
        reset();
        // What was held is lost; this byte may still begin a character of its own.
        return broke_off ? feed(byte) : std::nullopt;
    }
    holding_ = false;
    return static_cast<char32_t>(out); // wchar_t holds UCS-4 in the C library
}

void CharacterAssembler::reset() {
    state_ = std::mbstate_t{};
    holding_ = false;
}

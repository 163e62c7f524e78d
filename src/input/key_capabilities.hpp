// What the key capabilities of a terminal's description mean, so that their sequences can be
// learned into the key table: the back end looks each name up and hands in its string.
#pragma once

#include "input/pc_keys.hpp"

#include <array>
#include <optional>
#include <string_view>

// The key a terminfo key capability stands for: kcuu1 Up, kf13 what that terminal's F13 string
// says (Shift+F1 to xterm, Shift+F3 to the Linux console), kLFT5 Ctrl+Left in ncurses' extended
// names, whose digit is xterm's modifier parameter.
std::optional<TermKey> key_for_capability(std::string_view name, std::string_view sequence);

// The names of every capability key_for_capability knows, for the back end to look up: index 0
// to KEY_CAPABILITY_COUNT - 1, written NUL-terminated into name.
inline constexpr int KEY_CAPABILITY_COUNT = 21 + 63 + 10 * 8;
using CapabilityName = std::array<char, 8>;
void key_capability_name(int index, CapabilityName& name);

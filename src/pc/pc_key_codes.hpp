// The bytes of the PC keyboard that the program reads by name: shared by the keyboard reads and
// by the decoder that makes them from terminal input.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t PCKEY_EXTENDED =
    0; // a key without a character: 0, then its scan code
inline constexpr std::uint8_t PCKEY_BACKSPACE = 8;
inline constexpr std::uint8_t PCKEY_TAB = 9;
inline constexpr std::uint8_t PCKEY_CTRL_ENTER = 10;
inline constexpr std::uint8_t PCKEY_ENTER = 13;
inline constexpr std::uint8_t PCKEY_CTRL_Z = 26;
inline constexpr std::uint8_t PCKEY_ESCAPE = 27;
inline constexpr std::uint8_t PCKEY_CTRL_BACKSPACE = 127;

inline constexpr std::uint8_t SCAN_LEFT = 0x4B;

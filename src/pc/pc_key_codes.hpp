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

// Scan codes of the PC keyboard's own keys (set 1): what a key without a character gives after
// its 0, and what the Windows console reports of every key.
inline constexpr std::uint8_t SCAN_ESCAPE = 0x01;
inline constexpr std::uint8_t SCAN_BACKSPACE = 0x0E;
inline constexpr std::uint8_t SCAN_TAB = 0x0F; // Shift+Tab gives it after its 0
inline constexpr std::uint8_t SCAN_ENTER = 0x1C;
inline constexpr std::uint8_t SCAN_F1 = 0x3B; // F1 to F10 count up from it
inline constexpr std::uint8_t SCAN_LEFT = 0x4B;

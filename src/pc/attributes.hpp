// Attribute bytes and cursor shapes of the PC text screen.
#pragma once

#include <cstdint>

// Foreground colour in bits 0-3, background in bits 4-6; bit 7 is never set.
inline constexpr std::uint8_t ATTR_NORMAL = 0x1F;    // bright white on blue: text and every clear
inline constexpr std::uint8_t ATTR_HIGHLIGHT = 0x1E; // yellow on blue: headings, prompts, menu
inline constexpr std::uint8_t ATTR_TITLE = 0x0E;     // yellow on black: title box, chooser warning
inline constexpr std::uint8_t ATTR_ALERT = 0x4E;     // yellow on red: numbers, errors, key letters

// The colours of an attribute: the foreground with its bright bit, and the background.
constexpr unsigned attr_fg(std::uint8_t attr) {
    return attr & 0x0Fu;
}
constexpr unsigned attr_bg(std::uint8_t attr) {
    return (attr >> 4) & 0x07u;
}

// The attribute of the cell under the cursor when a PC starts a program from its prompt.
inline constexpr std::uint8_t ATTR_STARTUP = 0x07;

enum CursorShape : std::uint8_t {
    CURSOR_HIDDEN = 0,
    CURSOR_NORMAL = 2,
};

// A Windows console key event turned into the bytes a PC keyboard gives for it, from the scan
// code, the character and the shift state. Pure, over a plain copy of the event (no windows.h
// here), so a table of cases tests it on every system.
#pragma once

#include "input/pc_keys.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

// The bits of a key event's control key state, with the values the console gives them
// (windows_console.cpp checks them against windows.h).
enum ConsoleControlState : std::uint32_t {
    CONSOLE_RIGHT_ALT = 0x0001, // AltGr, which the console gives as Ctrl and right Alt together
    CONSOLE_LEFT_ALT = 0x0002,
    CONSOLE_RIGHT_CTRL = 0x0004,
    CONSOLE_LEFT_CTRL = 0x0008,
    CONSOLE_SHIFT = 0x0010,
    CONSOLE_NUMLOCK = 0x0020,
    CONSOLE_SCROLLLOCK = 0x0040,
    CONSOLE_CAPSLOCK = 0x0080,
    CONSOLE_ENHANCED = 0x0100, // a key of the enhanced keyboard's own: the grey arrows and six
};

struct ConsoleKeyEvent {
    bool key_down = true;
    std::uint16_t repeat_count = 1;
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    char16_t character = 0; // UTF-16; 0 for a key without one
    std::uint32_t control_state = 0;
};

// The PC bytes of one press of the key: nothing (count 0) for a release (but Alt's after a
// character code typed on the keypad, which brings its character), a lone modifier, or a key the
// PC keyboard gives nothing for.
PcKey pc_key_for_console(const ConsoleKeyEvent& event);

// The bytes of a run of events, each press given repeat_count times, into out: as many whole
// events as fit, and of a first event whose repeats alone overflow, as many presses as fit.
struct ConsoleKeysRead {
    std::size_t bytes = 0;  // written into out
    std::size_t events = 0; // taken, from the first
    bool operator==(const ConsoleKeysRead&) const = default;
};
ConsoleKeysRead pc_bytes_for_console(std::span<const ConsoleKeyEvent> events,
                                     std::span<std::uint8_t> out);

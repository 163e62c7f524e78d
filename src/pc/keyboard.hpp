// Keyboard reads of the PC console: single keys, with or without echo, and edited lines.
#pragma once

#include "pc/console.hpp"
#include "pc/pc_key_codes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

std::uint8_t key_get(Console& con);
std::uint8_t key_get_echo(Console& con);

// The PC line buffer: byte 0 the maximum M, byte 1 the count, the text from byte 2.
// At most M - 1 characters are taken, so the text and its terminator fit in M bytes.
template <std::size_t M> struct LineBuffer {
    static_assert(M >= 2 && M <= 255);
    std::array<std::uint8_t, M + 2> bytes{static_cast<std::uint8_t>(M)};

    std::size_t count() const { return bytes[1]; }
    bool empty() const { return bytes[1] == 0; }
    const char* text() const { return reinterpret_cast<const char*>(bytes.data() + 2); }
};

// Reads with key_get until Enter or a Ctrl-Z (neither stored) and returns the text; buffer[0] must
// hold the maximum.
const char* line_get(Console& con, std::uint8_t* buffer);

template <std::size_t M> const char* line_get(Console& con, LineBuffer<M>& line) {
    return line_get(con, line.bytes.data());
}

enum class LineEnd {
    Enter,
    Escape,
    // Ended as by Enter after a character was typed that the maximum left no room for: what was
    // taken is only the start of what the person meant.
    Overfull,
};

// line_get for texts that go into a file, where an Escape byte has no business: Escape, wherever
// typed, abandons the input at once and leaves the text empty, as Enter alone would.
LineEnd line_get_or_escape(Console& con, std::uint8_t* buffer);

template <std::size_t M> LineEnd line_get_or_escape(Console& con, LineBuffer<M>& line) {
    return line_get_or_escape(con, line.bytes.data());
}

// Whether a line typed for a list comes back whole from the next load of the saved file: the
// loader cuts every line at its first ';' or space (files/list_pieces.hpp), and the text mode
// drops a CR, ends a line at an LF and the whole text at a Ctrl-Z (files/dos_text.hpp).
#pragma once

#include <cstddef>
#include <string_view>

enum class TypedLineLoss {
    None,
    CutAtSpace,     // a space: the load keeps only what stands before it
    CutAtSemicolon, // a ';': the rest is read as a comment
    ControlByte,    // an LF, a CR, a Ctrl-Z or a zero byte, which the text mode does not give back
};

// What the next load would do to the line, CP437 bytes without a line end, at its first byte
// that it would not read back; None when the line comes back as it is.
constexpr TypedLineLoss typed_line_loss(std::string_view line) {
    for (const char byte : line) {
        switch (byte) {
        case ' ':
            return TypedLineLoss::CutAtSpace;
        case ';':
            return TypedLineLoss::CutAtSemicolon;
        case '\n':
        case '\r':
        case '\x1a':
        case '\0':
            return TypedLineLoss::ControlByte;
        default:
            break;
        }
    }
    return TypedLineLoss::None;
}

// What the next load makes of a line the user typed: a list line is read back only up to its
// first ';' or space, and the text mode drops or stops at some bytes. The editor warns with it
// before a save writes such a line; anything that writes typed text into a list can ask the same.
#pragma once

#include <string_view>

enum class TypedLoss {
    None,      // the next load reads the text back as it is
    Cut,       // a line of it is cut at `at` (';', a space or a zero byte): the rest is dropped
    HidesRest, // a line of it starts with `at` (';', a space or a zero byte): it loads as an
               // empty slot, which ends the list, so it and every line after it are hidden
    Dropped,   // a CR, which the text mode drops
    EndsText,  // a Ctrl-Z, which ends the text: nothing after it is read, later lines neither
};

struct TypedLineLoss {
    TypedLoss kind = TypedLoss::None;
    char at = '\0'; // the byte that causes it
};

// The first loss the next load makes of text as a line slot holds it and a save writes it: LFs
// inside it end lines of their own (an LF first is the blank line a leading space asks for), a
// final LF ends the line. The worst loss wins: a Ctrl-Z over a hiding line over a cut over a
// dropped CR. Pure: no file is read.
TypedLineLoss typed_line_loss(std::string_view text);

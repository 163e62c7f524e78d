// How a typed number is read, at the chooser's prompt and the editor's line-number prompt.
#pragma once

#include <cstdint>

// Skips leading blanks (space, tab, LF, VT, FF, CR), takes one optional sign and the digits after
// it. Text without digits reads as 0; the value wraps modulo 65536 into a signed 16-bit number.
std::int16_t read_number(const char* text);

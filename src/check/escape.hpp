// A DOS file's text made safe to print: no byte reaches the terminal as a control. What cannot
// be shown as it is appears as \xNN, the byte in hexadecimal. Names are escaped by
// text/escape_name.hpp, shared with every other message of the program.
#pragma once

#include "text/escape_name.hpp"

#include <cstddef>

// Escapes n bytes of a DOS file's text into out (zero-terminated, never half an escape), at
// most size - 1 characters; bytes 0x80 to 0xFF become the CP437 glyphs the editor shows when
// utf8 is set. Returns how many of the n bytes fitted.
std::size_t escape_dos_text(const char* text, std::size_t n, bool utf8, char* out,
                            std::size_t size);

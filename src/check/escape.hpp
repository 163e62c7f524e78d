// Bytes of a file name or of a file's text made safe to print: no byte reaches the terminal as
// a control. What cannot be shown as it is appears as \xNN, the byte in hexadecimal.
#pragma once

#include <cstddef>
#include <cstdio>

// Whether the locale's character set is UTF-8: only then can a name's UTF-8 or a file's CP437
// glyphs be shown as characters. Reads the locale the caller set.
bool locale_is_utf8();

// Writes a file name: printable ASCII as it is (a backslash too, since DOS paths are full of
// them), valid UTF-8 as it is when utf8 is set except the C1 controls it can encode, every other
// byte as \xNN.
void put_escaped_name(std::FILE* out, const char* name, bool utf8);

// Escapes n bytes of a DOS file's text into out (zero-terminated, never half an escape), at
// most size - 1 characters; bytes 0x80 to 0xFF become the CP437 glyphs the editor shows when
// utf8 is set. Returns how many of the n bytes fitted.
std::size_t escape_dos_text(const char* text, std::size_t n, bool utf8, char* out,
                            std::size_t size);

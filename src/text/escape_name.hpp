// An outside value (a file name, an argument, an environment variable) made safe to print on a
// terminal: no byte of it reaches the terminal as a control. What cannot be shown as it is
// appears as \xNN, the byte in hexadecimal. Used for everything the program writes to standard
// error or standard output, so that a name or a TERM holding escape sequences cannot set the
// terminal's title, clear its screen or worse.
#pragma once

#include <cstddef>
#include <cstdio>

// Whether the locale's character set is UTF-8: only then can a name's UTF-8 be shown as
// characters. Reads the locale the caller set.
bool locale_is_utf8();

// Writes \xNN for byte into out (room for 4).
void hex_escape(unsigned char byte, char* out);

// Escapes a name into out, zero-terminated, at most size - 1 characters and never half an escape
// or half a character: printable ASCII as it is (a backslash too, since DOS paths are full of
// them), valid UTF-8 as it is when utf8 is set except the C1 controls it can encode and the
// bidirectional embeddings, overrides and isolates, every other byte as \xNN. Returns how many
// bytes of name fitted.
std::size_t escape_name(const char* name, bool utf8, char* out, std::size_t size);

// Writes a whole name, escaped as escape_name does.
void put_escaped_name(std::FILE* out, const char* name, bool utf8);

// The list being edited, held in twenty line slots, and its conversions from and to disk.
#pragma once

#include "console/console.hpp"
#include "editor/dos_text.hpp"
#include "state/edit_state.hpp"

#include <cstddef>

// Reads the chosen file into the line table: the first 20 lines, each cut at its first ";" or
// space and to 59 characters. False, after telling the user and waiting for a key, when the file
// cannot be opened as a regular file.
bool load_list_file(Console& con, EditState& state, const char* name);

// Fills the line table from an open file descriptor, without any screen.
void load_lines(LineTable& table, int fd);

// Gives a non-empty slot a trailing LF when it has none.
void ensure_line_end(LineSlot& slot);

// The list: the slots before the first empty one.
std::size_t list_length(const LineTable& table);

// Writes the list, each line with its line end, through the text-mode writer.
void write_list_file(LineTable& table, DosTextWriter& out);

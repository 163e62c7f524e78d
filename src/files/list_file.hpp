// The list's conversions between the line table and the file on disk, without any screen.
#pragma once

#include "files/dos_text.hpp"
#include "files/list_pieces.hpp"
#include "state/edit_state.hpp"

#include <cstddef>

// Reads the named file into the line table: the first 20 lines, each cut at its first ";" or
// space and to 59 characters. The table is emptied first, even when the file cannot be read.
// Returns FILE_OK, or why the file could not be opened as a regular file (file_error.hpp).
// stamp, when given, gets what the file was as it was opened.
int read_list_file(LineTable& table, const char* name, FileStamp* stamp = nullptr);

// Fills the line table from an open file descriptor: a slot for each piece (list_pieces.hpp),
// holding what the piece keeps, until the table is full.
void load_lines(LineTable& table, int fd);

// Opens the named file as read_list_file does, reads its pieces into the visitor and closes it.
// Returns FILE_OK, or why the file could not be opened as a regular file.
int read_list_pieces(const char* name, PieceVisitor& visitor);

// Empties the line table for a list that has no file yet, then gives it blank_lines blank lines
// (LF alone), at most the table's.
void start_new_list(LineTable& table, std::size_t blank_lines);

// Gives a non-empty slot a trailing LF when it has none.
void ensure_line_end(LineSlot& slot);

// The list: the slots before the first empty one.
std::size_t list_length(const LineTable& table);

// The most bytes a list can take on disk: every character of every slot an LF, written as CR LF.
inline constexpr std::size_t LIST_TEXT_MAX = LINE_TABLE_SIZE * (LINE_SLOT_SIZE - 1) * 2;

// Writes the list through the text-mode writer, each line ended by an LF (CR LF on disk) whether
// or not its slot holds one; the table itself is left as it is.
void write_list_file(const LineTable& table, DosTextWriter& out);

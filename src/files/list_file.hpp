// The list's conversions between the line table and the file on disk, without any screen.
#pragma once

#include "files/list_pieces.hpp"
#include "state/edit_state.hpp"

#include <array>
#include <cstddef>
#include <system_error>

// Reads the named file into the line table: the first 20 lines, each cut at its first ";" or
// space and to 59 characters. The table is emptied first, even when the file cannot be read.
// Returns no error, or why the file could not be opened as a regular file or read
// (file_error.hpp): FileError::NoList when its text runs on past READ_MAX before the table is
// full, EINTR when an end request stopped the reading. stamp, when given, gets what the file
// was as it was opened.
std::error_code read_list_file(LineTable& table, const char* name, FileStamp* stamp = nullptr);

// Fills the line table from an open file descriptor: a slot for each piece (list_pieces.hpp),
// holding what the piece keeps, until the table is full. The error as read_list_file's.
std::error_code load_lines(LineTable& table, int fd);

// Opens the named file as read_list_file does, reads its pieces into the visitor and closes it.
// Returns no error, or why the file could not be opened as a regular file; a read error is the
// visitor's to see (PieceVisitor::end). stamp, when given, gets what the file was as it was
// opened, as read_list_file's.
std::error_code read_list_pieces(const char* name, PieceVisitor& visitor,
                                 FileStamp* stamp = nullptr);

// Empties the line table for a list that has no file yet, then gives it blank_lines blank lines
// (LF alone), at most the table's.
void start_new_list(LineTable& table, std::size_t blank_lines);

// Gives a non-empty slot a trailing LF when it has none.
void ensure_line_end(LineSlot& slot);

// The list: the slots before the first empty one.
std::size_t list_length(const LineTable& table);

// The most bytes a list can take on disk: every character of every slot an LF, written as CR LF.
inline constexpr std::size_t LIST_TEXT_MAX = LINE_TABLE_SIZE * (LINE_SLOT_SIZE - 1) * 2;

// The list as it goes to disk.
struct ListText {
    std::array<char, LIST_TEXT_MAX> bytes;
    std::size_t size;
};

// The list as it goes to disk: each line ended by an LF whether or not its slot holds one (as
// ensure_line_end would give it), every LF written as CR LF; the table itself is left as it is.
ListText encode_list(const LineTable& table);

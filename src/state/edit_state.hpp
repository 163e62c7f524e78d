// The program-wide record that carries a run from the menu through the chooser to the editor.
#pragma once

#include "state/file_kind.hpp"
#include "state/file_stamp.hpp"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t NAME_TABLE_SIZE = 60;
// Room for any name a POSIX file system allows (NAME_MAX 255) and its terminator; on the PC an
// entry held an 8.3 name.
inline constexpr std::size_t NAME_ENTRY_SIZE = 256;

inline constexpr std::size_t LINE_TABLE_SIZE = 20;
inline constexpr std::size_t LINE_TEXT_MAX = 59;
// A line of 59 characters still has room for its LF and terminator, so no line end is ever
// written past a slot.
inline constexpr std::size_t LINE_SLOT_SIZE = LINE_TEXT_MAX + 2;

using NameEntry = std::array<char, NAME_ENTRY_SIZE>;
using NameTable = std::array<NameEntry, NAME_TABLE_SIZE>;
using LineSlot = std::array<char, LINE_SLOT_SIZE>;
using LineTable = std::array<LineSlot, LINE_TABLE_SIZE>;

struct EditState {
    FileKind kind = KIND_NONE;
    std::int16_t last_number = 0;   // the number beside the last listed name
    std::int16_t names_found = 0;   // the next free NameTable entry
    std::int16_t chosen_number = 0; // the number the user chose
    std::array<char, 6> pattern{};
    NameTable name_table{};
    LineTable line_table{};
    std::int16_t line_count = 0;
    FileStamp loaded_stamp{}; // the chosen file as it was read, for the save to check against
    // The chosen file was named on the command line and is not there yet: the editor starts on
    // a new list, and only a save creates the file.
    bool new_file = false;
    // A file named on the command line, a path of any length the system takes; it stands in for
    // the chooser's entry. Empty when the chooser chose.
    std::array<char, PATH_MAX> named_file{};
    // The directory the chooser lists when it is not the one the program started in (zibedit
    // DIR), as the screen tells it; empty otherwise.
    std::array<char, PATH_MAX> listed_directory{};

    // The chooser accepts only numbers of listed names, 0 and up.
    const char* chosen_name() const {
        if (named_file[0] != '\0') {
            return named_file.data();
        }
        return name_table[static_cast<std::size_t>(chosen_number)].data();
    }
};

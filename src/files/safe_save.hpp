// Writing the list to disk so that a failure never leaves a truncated or half-written file, and
// the file stays what it was: its name, its other names, its owner, its attributes.
#pragma once

#include "files/save_types.hpp"
#include "state/edit_state.hpp"

// Which changes since the file was read stop a save, with FILE_CHANGED.
enum class StampCheck {
    SameName,   // the name the file was read from: any change, a replacement or a removal
    IfLoadedIt, // another name: a change, when that name leads to the file that was read
    None,       // the user has said to write over it
};

// Writes the list over the file the name leads to (through any symbolic links), or creates it.
// Where a new file renamed over the old one keeps everything the old one was (one link, its
// owner, group, mode and extended attributes), the list goes to a temporary file beside it,
// flushed to disk, that is renamed over it. Otherwise the file is written in place: room for
// the new text reserved first, the old text kept to be put back on any failure. Refuses
// directories, other non-files and read-only files. On every failure no temporary file is left.
// loaded is the file as it was read; it is brought up to date when the save writes that file.
SaveResult save_list_file(const char* name, LineTable& table, FileStamp& loaded, StampCheck check);

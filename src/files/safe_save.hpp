// Writing the list to disk so that a failure never leaves a truncated or half-written file, and
// the file stays what it was: its name, its other names, its owner, its attributes.
#pragma once

#include "files/dos_text.hpp"
#include "state/edit_state.hpp"

#include <sys/types.h>

// The system calls a save makes that can fail part way; tests replace them to inject faults.
struct SaveCalls {
    WriteCall write;
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*reserve)(int fd, off_t size); // room on the disk for the first size bytes, size kept
    int (*truncate)(int fd, off_t size);
};
SaveCalls& save_calls();

// The steps of a save, to tell where one failed.
enum class SaveStep {
    Resolve, // following the name's symbolic links to the file to replace
    Inspect, // looking at that file: what it is, whether it may be written, whether it changed
    Create,  // making the temporary file beside it
    Open,    // opening the file itself, to write it in place
    Read,    // keeping its old text, to put back should the write fail
    Reserve, // making room on the disk for the new text, before the file is touched
    Write,
    Sync,
    Truncate,
    Close,
    Rename,
};

struct SaveResult {
    int error;             // FILE_OK, or an errno value or FILE_ code (file_error.hpp)
    SaveStep step;         // where it failed
    bool written = false;  // the file itself was written into before the failure (in place)
    bool restored = false; // and then its old text was put back, byte for byte
    bool ok() const { return error == 0; }
};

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

// What both ways of saving share: the system calls they make and the result they give.
#pragma once

#include "files/dos_text.hpp"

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

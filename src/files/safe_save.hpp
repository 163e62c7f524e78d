// Writing the list to disk so that a failure never leaves a truncated or half-written file.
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
};
SaveCalls& save_calls();

// The steps of a save, to tell where one failed.
enum class SaveStep {
    Resolve, // following the name's symbolic links to the file to replace
    Inspect, // looking at that file: what it is, whether it may be written
    Create,  // making the temporary file beside it
    Write,
    Sync,
    Close,
    Rename,
};

struct SaveResult {
    int error;     // FILE_OK, or an errno value or FILE_ code (file_error.hpp)
    SaveStep step; // where it failed
    bool ok() const { return error == 0; }
};

// Writes the list to a new temporary file beside the target, flushes it to disk and renames it
// over the target, which keeps its permission bits. A symbolic link keeps pointing where it did
// and the file it leads to gets the new contents. Refuses targets that are not regular files and
// read-only ones. On any failure the temporary file is removed and the target is untouched.
SaveResult save_list_file(const char* name, LineTable& table);

// The system calls a save makes that can fail part way, in one table that both ways of saving
// read and tests replace to inject faults.
#pragma once

#include "sys/io_loops.hpp"
#include "sys/platform.hpp"

#include <sys/types.h>

struct SaveCalls {
    WriteCall write;
    int (*fsync)(int fd);
    int (*close)(int fd);
    // Renames from over to, both in the directory open as dir; NoReplace for a file that is new.
    int (*rename)(int dir, const char* from, const char* to, RenameMode mode);
    int (*reserve)(int fd, off_t size); // room on the disk for the first size bytes, size kept
    int (*truncate)(int fd, off_t size);
};
SaveCalls& save_calls();

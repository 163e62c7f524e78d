// What a directory holds, to compare before and after a run: each entry's kind, permission bits
// and contents (the bytes of a regular file, the target of a link). Nothing is opened but
// regular files, so a FIFO in the directory cannot block the test.
#pragma once

#include <map>
#include <string>

struct EntryState {
    char kind = '?'; // f file, d directory, l link, p FIFO, ? anything else
    unsigned mode = 0;
    std::string contents;
    unsigned long inode = 0; // names that share one are one file
    unsigned long links = 0;
    bool operator==(const EntryState&) const = default;
};

using DiskSnapshot = std::map<std::string, EntryState>;

// The entries of the current directory, not looking inside subdirectories.
DiskSnapshot snapshot_directory();

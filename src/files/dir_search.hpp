// The directory search the chooser lists from: "*.EXT" over the current directory.
#pragma once

#include "state/file_kind.hpp"
#include "sys/dir_entries.hpp"

#include <span>

// True when name fits a "*.EXT" pattern: its last dot is followed by EXT, ignoring case, as the
// PC's wildcard search matched an 8.3 name's extension.
bool matches_pattern(const char* pattern, const char* name);

// The kind a name's extension tells, as the chooser tells it; KIND_NONE for any other name.
FileKind kind_of_name(const char* name);

// The kind the name at the end of a path tells, whatever directory it is in.
FileKind kind_of_path(const char* path);

// Walks a directory in its own order, unsorted, yielding the names that fit the pattern and name
// a regular file (a symbolic link counts when it leads to one). Directories, devices, FIFOs,
// sockets and broken links are passed over; nothing is opened, so nothing can block.
class DirSearch {
  public:
    DirSearch(const char* directory, const char* pattern);
    // Names that fit any of the patterns, still in the directory's order. The patterns must
    // outlive the search.
    DirSearch(const char* directory, std::span<const char* const> patterns);
    ~DirSearch();
    DirSearch(const DirSearch&) = delete;
    DirSearch& operator=(const DirSearch&) = delete;

    // The next matching name, or nullptr when there are no more (or the directory cannot be read).
    const char* next();

    // False when the directory could not be opened.
    bool opened() const { return entries_.fd() >= 0; }

  private:
    bool matches(const char* name) const;

    DirEntries entries_;
    const char* single_pattern_ = nullptr;
    std::span<const char* const> patterns_;
};

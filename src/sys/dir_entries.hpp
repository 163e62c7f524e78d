// The entries of one directory, in the directory's own order, read without the heap where the
// system lets a program keep the buffer: the chooser runs after start-up, where the program
// allocates nothing. Each platform's file reads them its own way.
#pragma once

#include <array>
#include <cstddef>

class DirEntries {
  public:
    explicit DirEntries(const char* directory);
    ~DirEntries();
    DirEntries(const DirEntries&) = delete;
    DirEntries& operator=(const DirEntries&) = delete;

    // The next entry's name ("." and ".." too) and its d_type (DT_UNKNOWN where the file system
    // does not tell), or nullptr at the end, on a read error, or when the directory could not be
    // opened. The name stays valid until the next call. On Windows, which has no d_type, type gets
    // the entry's DOS attributes (the low byte of its FILE_ATTRIBUTE_* bits: read-only 0x01,
    // hidden 0x02, system 0x04, directory 0x10) and the name is UTF-8.
    const char* next(unsigned char& type);
    // The open directory, for looking entries up relative to it; -1 when it could not be opened
    // (on Windows, which looks entries up by name, 0 when it was).
    int fd() const;

  private:
    int fd_ = -1;
    void* stream_ = nullptr; // the system's own reader, where this build uses one
    // Left uninitialised: only what a read filled is looked at.
    alignas(8) std::array<char, 32768> block_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

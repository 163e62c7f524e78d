// What a file was when the editor read it, so that a save can tell whether someone else has
// changed or replaced it since. The change time is in it because nobody can set it back: a
// change of the same size whose modification time was put back (touch -r, cp -p) still moves it.
#pragma once

#include <cstdint>

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtime_seconds = 0;
    std::int64_t mtime_nanoseconds = 0;
    std::int64_t ctime_seconds = 0;
    std::int64_t ctime_nanoseconds = 0;
    bool known = false; // false until a file was read

    bool same_file(const FileStamp& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};

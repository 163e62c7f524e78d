// A FileStamp from what stat says of a file.
#pragma once

#include "state/file_stamp.hpp"

#include <sys/stat.h>

// Device and inode tell which file it is; the size and both times, kept to the nanosecond, tell
// its state.
inline FileStamp file_stamp_of(const struct stat& st) {
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.mtime_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.mtime_nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.ctime_seconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    stamp.ctime_nanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    // names_another_file compares with a loaded stamp only when this is set.
    stamp.known = true;
    return stamp;
}

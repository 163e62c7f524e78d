// A FileStamp from what stat says of a file.
#pragma once

#include "state/file_stamp.hpp"

#include <sys/stat.h>

inline FileStamp file_stamp_of(const struct stat& st) {
    return {
        static_cast<std::uint64_t>(st.st_dev),         static_cast<std::uint64_t>(st.st_ino),
        static_cast<std::int64_t>(st.st_size),         static_cast<std::int64_t>(st.st_mtim.tv_sec),
        static_cast<std::int64_t>(st.st_mtim.tv_nsec), true};
}

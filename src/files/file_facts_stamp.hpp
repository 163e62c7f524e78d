// A FileStamp from what Windows tells of an open file: the volume serial and the file index for
// the device and the inode, the last write and change times (100 ns ticks) as seconds and
// nanoseconds.
#pragma once

#include "state/file_stamp.hpp"
#include "sys/windows_files.hpp"

inline FileStamp file_stamp_of(const FileFacts& facts) {
    constexpr std::int64_t TICKS_A_SECOND = 10'000'000;
    FileStamp stamp;
    stamp.device = facts.volume_serial;
    stamp.inode = facts.file_index;
    stamp.size = facts.size;
    stamp.mtime_seconds = facts.last_write / TICKS_A_SECOND;
    stamp.mtime_nanoseconds = facts.last_write % TICKS_A_SECOND * 100;
    stamp.ctime_seconds = facts.change / TICKS_A_SECOND;
    stamp.ctime_nanoseconds = facts.change % TICKS_A_SECOND * 100;
    stamp.known = true;
    return stamp;
}

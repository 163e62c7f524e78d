// What Windows tells of an open file, in the terms the program compares files by, and its error
// numbers as the errno values the program words its reasons by. Windows only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FileFacts {
    std::uint64_t volume_serial = 0; // the volume the file lies on
    std::uint64_t file_index = 0;    // the file itself on that volume, whatever its names
    std::int64_t size = 0;
    std::int64_t last_write = 0;  // 100 ns ticks since 1601
    std::int64_t change = 0;      // the last change of its data or its attributes, as last_write
    std::uint32_t attributes = 0; // FILE_ATTRIBUTE_*
    std::uint32_t links = 0;      // its names (hard links)
};

// The facts of the file open as handle (a HANDLE); false with the system's error otherwise.
bool file_facts(void* handle, FileFacts& facts);

// The errno value a Windows error stands for: a file another program holds open without sharing
// it is EAGAIN (in use), a missing file ENOENT, a refusal EACCES, a full disk ENOSPC; an error
// this table has no errno value for is EIO.
int errno_of_windows_error(unsigned long error);

// errno_of_windows_error of the calling thread's last error.
int last_windows_errno();

// The path of the file open as handle as the system resolved it (links followed), in UTF-8
// without the "\\?\" prefix, into path (size bytes, ended by a zero byte); false when the system
// cannot tell or it does not fit.
bool final_path(void* handle, char* path, std::size_t size);

// The path final_path gave (UTF-8, no prefix) in the long form the file calls take whatever its
// length: "\\?\" before a drive's path, "\\?\UNC\" in place of the two backslashes of a
// share's (\\server\share\...).
std::wstring long_path_of(const char* final);

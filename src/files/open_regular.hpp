// The one open of a file the program reads: a regular file only, never one that could block the
// open or the reading. Each kind of system opens its own way.
#pragma once

#include "state/file_stamp.hpp"
#include "sys/unique_fd.hpp"

#include <system_error>

// The named file open for reading, or none with the reason in error (EISDIR for a directory,
// FileError::NotRegular for a device, a FIFO or the like); stamp, when given, gets what the
// file is as it was opened.
UniqueFd open_regular_file(const char* name, std::error_code& error, FileStamp* stamp);

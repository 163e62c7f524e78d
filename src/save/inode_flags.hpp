// The inode flags a user may set on a file (chattr: nodump, noatime, sync, ...), carried from a
// file to its replacement.
#pragma once

#include <system_error>

// Gives the file open as to_fd the user-settable flags of the file open as from_fd, and none of
// them that it has not. No error where the file system keeps no flags; otherwise the errno value
// of the call that failed, or EPERM when the flags did not take.
std::error_code copy_inode_flags(int from_fd, int to_fd);

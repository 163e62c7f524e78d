// Extended attributes, access control lists among them, carried from a file to its replacement.
#pragma once

#include <system_error>

// Gives the file open as to_fd exactly the extended attributes of the file open as from_fd that
// this process can see: each of from's copied, any other that to_fd has (such as a directory's
// default ACL) removed. The errno value of the call that failed when that cannot be done, and
// the replacement would not be what the file was.
std::error_code copy_xattrs(int from_fd, int to_fd);

// Whether the file open as fd may carry attributes this process cannot see: those of the
// trusted namespace, which only a process with CAP_SYS_ADMIN lists, on a file system that keeps
// extended attributes at all. A replacement could not be given them.
bool may_hide_xattrs(int fd);

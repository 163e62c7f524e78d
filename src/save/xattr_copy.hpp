// Extended attributes, access control lists among them, carried from a file to its replacement.
#pragma once

#include <system_error>

// Gives the file open as to_fd exactly the extended attributes of the file open as from_fd that
// this process can see: each of from's copied, any other that to_fd has (such as a directory's
// default ACL) removed. The errno value of the call that failed when that cannot be done, and
// the replacement would not be what the file was. An ordinary user does not see the trusted
// namespace, which root-level services keep: that user's replacement goes without it.
std::error_code copy_xattrs(int from_fd, int to_fd);

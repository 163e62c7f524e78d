// Extended attributes, access control lists among them, carried from a file to its replacement.
#pragma once

// Gives the file open as to_fd exactly the extended attributes of the file at from: each of
// from's copied, any other that to_fd has (such as a directory's default ACL) removed. False when
// that cannot be done, and the replacement would not be what the file was.
bool copy_xattrs(const char* from, int to_fd);

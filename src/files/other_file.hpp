// Whether a name given for a save leads to a file of its own, which the save would replace.
#pragma once

#include "state/file_stamp.hpp"

// True when name leads (through any symbolic links) to an existing regular file other than the
// one that was read (loaded), so that a save under it would throw that file's text away. A
// missing name, or one the save refuses anyway (a directory, a device), is false: the save
// itself tells of those.
bool names_another_file(const char* name, const FileStamp& loaded);

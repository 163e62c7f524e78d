// Whether a name given for a save leads to a file of its own, which the save would replace.
#pragma once

#include "state/file_stamp.hpp"

#include <array>
#include <climits>

// True when name leads (through any symbolic links) to an existing regular file other than the
// one that was read (loaded), so that a save under it would throw that file's text away. A
// missing name, or one the save refuses anyway (a directory, a device), is false: the save
// itself tells of those. When it is true and name is a link, through_link gets the path of the
// file it leads to, for the question to name; otherwise it is left empty.
bool names_another_file(const char* name, const FileStamp& loaded,
                        std::array<char, PATH_MAX>& through_link);

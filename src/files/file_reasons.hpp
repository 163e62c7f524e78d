// The one table of reasons a file could not be read or saved, in the editor's words and in the
// check's, so that the two never tell the same failure differently.
#pragma once

#include <system_error>

// The words a failed open or save shows on the screen, in capitals.
const char* screen_reason(std::error_code error);

// The words --check prints after the file's name: the table's, or the C library's for an errno
// value the table leaves to it.
const char* check_reason(std::error_code error);

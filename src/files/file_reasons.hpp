// The one table of reasons a file could not be read or saved, in the editor's words and in the
// check's, so that the two never tell the same failure differently.
#pragma once

#include <cstddef>
#include <system_error>

// The most characters of the system's reason a screen shows: what is left beside a name of
// twelve characters in the save's message.
inline constexpr std::size_t SCREEN_REASON_MAX = 28;

// The words a failed open or save shows on the screen, in capitals: the table's, or for an
// errno value it has none for, the system's reason in capitals, cut after its last word within
// SCREEN_REASON_MAX characters (kept in one buffer, good until the next call).
const char* screen_reason(std::error_code error);

// The words --check prints after the file's name: the table's, or the C library's for an errno
// value the table leaves to it.
const char* check_reason(std::error_code error);

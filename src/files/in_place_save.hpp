// Writing the new text into the file itself, for a file that a renamed replacement would not
// keep what it was.
#pragma once

#include "files/save_types.hpp"

#include <cstddef>
#include <sys/stat.h>

// The old text is kept whole up to this size, so that even a failure after the file was cut to
// its new length can be undone. Of a larger file only the part the new text replaces is kept.
inline constexpr std::size_t OLD_TEXT_KEPT_MAX = std::size_t{1} << 20;

// Writes text over the regular file at path, which stat saw as seen. First reserves room for it
// (where the file system cannot reserve, only a text no longer than the old one is written),
// keeps the old bytes it replaces, then writes, flushes, cuts the file to the new length and
// flushes again. When a step fails the old bytes are written back and flushed, and the result
// says whether that worked.
SaveResult save_in_place(const char* path, const struct stat& seen, const char* text,
                         std::size_t size);

// What both ways of saving give: the result of a save.
#pragma once

#include "state/file_stamp.hpp"

#include <array>
#include <climits>
#include <cstddef>
#include <sys/types.h>
#include <system_error>

struct SaveResult {
    std::error_code error;  // none, an errno value or a FileError (file_error.hpp)
    bool written = false;   // the file itself was changed by the failed save (in place)
    bool restored = false;  // and then it was made byte for byte its old text again
    bool holds_new = false; // or, not put back, it holds the new text byte for byte
    // The file the save found to write, as the kernel reached it (as it was before the save,
    // known = false when there was none); a save told to write over a changed file is given it,
    // so that it writes only what the user was asked about.
    FileStamp target;
    // The file's own place, when the name given is a symbolic link: the name the user must be
    // told the save writes. Empty otherwise.
    std::array<char, PATH_MAX> through_link{};
    bool ok() const { return !error; }
};

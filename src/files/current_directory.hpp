// The current directory, in the program's own text (UTF-8 on Windows), and what of a path lies
// below it: the place a typed name is taken from and a saved file's path is shown from.
#pragma once

#include "files/name_case.hpp"

// The current directory's path, in out, or nullptr when it cannot be had or does not fit.
const char* current_directory(PathBuffer& out);

// Whether a typed name says where it lies: a directory part ("sub/NEW.XJB"; on Windows a
// backslash or a drive, "C:NEW.XJB", as well). A name without one lies beside the file edited.
bool has_directory_part(const char* name);

// path without the current directory in front of it, when it lies below it; else path itself.
const char* below_current_directory(const char* path);

// What the editor and a save will do to a settings file, told before it happens: the findings
// come from the loader's own reading of the file (files/list_reading.hpp).
#pragma once

#include "check/findings.hpp"
#include "files/list_reading.hpp"
#include "state/file_kind.hpp"

#include <system_error>

// Reads the named file as the editor loads it and adds what it finds to findings, in line
// order. utf8 tells how the file's text is quoted (check/escape.hpp). Returns no error, or why the
// file could not be read (files/file_error.hpp).
std::error_code check_list_file(const char* name, FileKind kind, bool utf8, Findings& findings);

// The findings of a reading already made.
void find_in_reading(const ListReading& reading, FileKind kind, bool utf8, Findings& findings);

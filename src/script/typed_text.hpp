// A TEXT given to a list command as the line the editor would store, refused with the reason
// where it cannot be one.
#pragma once

#include "script/script_output.hpp"
#include "text/line_text.hpp"

// The line of text, or false after telling why it cannot be one: more than a line holds, a
// character CP437 lacks, a line the next load would not read back, or a control byte.
// blank_allowed: a single space, --replace's blank line.
bool typed_line(const ScriptOutput& o, const char* file, const char* text, bool blank_allowed,
                LineFromLocale& line);

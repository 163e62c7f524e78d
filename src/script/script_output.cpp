/*
 * Writes the pieces of an error line to o.err and ends none: the caller adds reason and newline.
 */
#include "script/script_output.hpp"

#include "text/escape_name.hpp"

void begin_error(const ScriptOutput& o, const char* file) {
    put_escaped_name(o.err, file, o.utf8);
    std::fputs(": error: ", o.err);
}

// "TEXT \"...\"", escaped.
void put_text(const ScriptOutput& o, const char* text) {
    std::fputs("TEXT \"", o.err);
    put_escaped_name(o.err, text, o.utf8);
    std::fputs("\"", o.err);
}

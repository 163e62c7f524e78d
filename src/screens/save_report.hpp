// A save from the save question, with what the user must hear about it: a file changed on disk
// since it was read, or a save that failed.
#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Saves the list under name (the chosen file's own name when own_name). A file that someone else
// changed since it was read is written over only when the user says so. A failure is shown until
// a key. True when the list is safely on disk.
bool save_and_report(Console& con, EditState& state, const char* name, bool own_name);

// Asks before a save writes over another file that exists (save/other_file.hpp), naming the
// file a link leads to below the question when through_link holds one. True when the user says
// Y; any other key writes nothing.
bool overwrite_confirmed(Console& con, const char* name, const char* through_link);

// Why a typed name is refused before any save is tried.
enum class TypedNameFault {
    UnheldCharacter, // the locale's character set cannot spell it
    TooLong,         // more was typed than the row has room for: what was taken is cut
    SeveralCases,    // not there as typed, and several files differ from it only in case
};

// Refuses a typed name (its start shown as typed) in the words and place of a failed save, and
// waits for a key.
void report_typed_name(Console& con, Glyphs typed, TypedNameFault fault);

// The editor opened at once on a file named on the command line, without title, menu or chooser.
#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Edits the file name (a path of any directory) as a file of the given kind, then asks the
// save question after a change, as when it is chosen from the list. A name that is not there
// yet starts a new list that only a save creates (exists false). Returns the program's exit
// code, 0, with the screen cleared as the menu leaves it.
int edit_named_file(Console& con, EditState& state, FileKind kind, const char* name, bool exists);

#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Copies one directory match into the next free NameTable entry; never past the last entry.
void add_found_name(EditState& state, const char* name);

// Lists the current directory's files of the chosen kind, numbered from 0, takes and confirms a
// choice and runs the editor on it. Escape at the not-valid message ends the whole program
// (end_program).
void choose_file(Console& con, EditState& state);

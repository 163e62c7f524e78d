#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Copies one directory match into the next free NameTable entry; never past the last entry.
void add_found_name(EditState& state, const char* name);

// Lists the current directory's files of the chosen kind in name order (files/name_order.hpp),
// numbered from 0, and takes and confirms a choice. Returns the chosen entry of the NameTable
// (chosen_number names it), or nullptr when no file matched or the user aborted. Escape at the
// not-valid message ends the whole program (end_program).
const NameEntry* choose_file(Console& con, EditState& state);

// The editor's loading of the chosen file, with the screen that tells of a failed open.
#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Reads the chosen file into the line table (files/list_file.hpp), or starts a new list when the
// file is new (EditState::new_file). False, after telling the user and waiting for a key, when
// the file cannot be opened as a regular file.
bool load_list_file(Console& con, EditState& state, const char* name);

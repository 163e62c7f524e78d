#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// Loads the chosen file, lets the user replace and add lines, and offers to save after a change.
void edit_list_file(Console& con, EditState& state);

#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// After a change: save the list under its own name (Y), abandon it (A, Escape) or save it under
// another name (C). A save that fails is shown and the question asked again, so nothing is lost
// until the user abandons it.
void save_prompt(Console& con, EditState& state);

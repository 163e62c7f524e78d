#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// The program's entry routine: title screen, menu, one pass through the chooser. Returns the
// program's exit code, 0.
int main_menu(Console& con, EditState& state);

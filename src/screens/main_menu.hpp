#pragma once

#include "pc/console.hpp"
#include "state/edit_state.hpp"

// The program's entry routine, and the run read top down: the menu gives the kind, the chooser
// the chosen file, the editor edits it (and asks about saving after a change). Returns the
// program's exit code, 0.
int main_menu(Console& con, EditState& state);

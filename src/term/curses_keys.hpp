// The keys of the terminal in use, as its terminfo description gives them.
#pragma once

#include "input/key_table.hpp"

// Learns every key capability the description has (kcuu1, kf13, kLFT5 ...) into the table.
// Needs the terminal set up (newterm); reads the description only.
void learn_terminal_keys(KeyTable& table);

// A terminfo string capability, or nullptr when the terminal lacks it.
const char* terminal_string(const char* name);

// The options zibedit answers on standard output in place of starting the editor.
#pragma once

#include <optional>
#include <span>

// Looks at the first argument: an option known here is carried out, and its exit status comes
// back; for anything else (no arguments, or arguments the program that starts the editor passed
// for its own reasons) the result is empty and the editor runs as usual, the arguments ignored.
std::optional<int> run_command_line(std::span<char* const> args);

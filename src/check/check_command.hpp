// zibedit --check [--] [FILE...]: the program's second face, without a terminal. It tells, in
// the form compilers use, what the editor and a save will do to each settings file.
#pragma once

#include <cstdio>
#include <span>

// The option that asks for the check, as the program's first argument, and what may follow it,
// as every usage text of the program shows them.
inline constexpr const char* CHECK_OPTION = "--check";
inline constexpr const char* CHECK_ARGUMENTS = "[--] [FILE...]";

// Runs the check over the arguments that follow --check:
// findings to out, errors to err. Returns the exit status: 0 when no file has a warning, 1 when
// one has, 2 when a file could not be checked or the arguments are wrong.
int run_check(std::span<char* const> args, std::FILE* out, std::FILE* err);

// run_check on the process's arguments (args[1] is --check), to standard output and error; stdout
// gets a buffer of the program's own, so printing allocates nothing.
int check_main(std::span<char* const> args);

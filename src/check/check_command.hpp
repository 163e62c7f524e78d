// zibedit --check [--] [FILE...]: the program's second face, without a terminal. It tells, in
// the form compilers use, what the editor and a save will do to each settings file.
#pragma once

#include <cstdio>

// True when the command line asks for the check: its first argument is --check.
bool check_requested(int argc, char** argv);

// Runs the check over the arguments that follow --check (argc and argv count those alone):
// findings to out, errors to err. Returns the exit status: 0 when no file has a warning, 1 when
// one has, 2 when a file could not be checked or the arguments are wrong.
int run_check(int argc, char** argv, std::FILE* out, std::FILE* err);

// run_check on the process's arguments (argv[1] is --check), to standard output and error; stdout
// gets a buffer of the program's own, so printing allocates nothing.
int check_main(int argc, char** argv);

// The usage line of the check, for --help.
inline constexpr const char* CHECK_USAGE = "usage: zibedit --check [--] [FILE...]";

// Runs a helper program (zib_road, valgrind) to its end in a given directory.
#pragma once

#include <string>
#include <vector>

// The exit status as waitpid gives it; output receives what it wrote to stdout and stderr.
// argv[0] is looked up on PATH. With env, the program gets exactly that environment.
int run_to_end(const std::vector<std::string>& argv, const std::string& directory,
               std::string& output, const std::vector<std::string>* env = nullptr);

// The full path of a program on PATH, or an empty string.
std::string find_on_path(const std::string& name);

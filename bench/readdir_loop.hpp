// The chooser's reference: a plain readdir loop, every entry of a directory read once and
// nothing done with it. No directory search can do less.
#pragma once

#include <cstddef>

// The number of entries read, "." and ".." included; 0 when the directory cannot be opened.
std::size_t readdir_loop(const char* directory);

// The same loop timed, in milliseconds; entries gets what it read.
double timed_readdir_loop_ms(const char* directory, std::size_t& entries);

// Random key sequences for whole runs, weighted toward the keys the program answers.
#pragma once

#include <random>
#include <string>

// Between 1 and max_keys keys: mostly digits, Enter, y, Y, A, C, Escape, space, Backspace, F7 and
// F9 (as 0 and the scan code), now and then any other byte or extended key. Never '/', so a
// typed file name stays inside the directory the run works in.
std::string random_keys(std::mt19937_64& rng, std::size_t max_keys);

// Keys that end the program from wherever it waits, without saving anything new: empties any
// input, Enter, then Escape, a few times over.
std::string closing_keys();

// The keys as C-style escapes, for a failure message.
std::string printable_keys(const std::string& keys);

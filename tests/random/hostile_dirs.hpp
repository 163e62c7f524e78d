// Directories built to trip the program up: too many files, names no PC could hold, files that
// are not text, things that are not files, defaults files of the wrong length.
#pragma once

#include <random>
#include <string>
#include <vector>

struct HostileDir {
    const char* name;
    // Fills the current directory; any randomness comes from the generator, so a seed rebuilds
    // the same directory.
    void (*build)(std::mt19937_64& rng);
};

const std::vector<HostileDir>& hostile_dirs();

// Faults for the saves of the random runs, through the save's seam: the first write, fsync, close,
// rename, reserve or truncation of a save fails once, the way a disk that fills up or goes bad part
// way does.
#pragma once

#include <random>

// Picks a fault for the next run, or none; returns its name.
const char* arm_random_save_fault(std::mt19937_64& rng);

// Puts the real calls back.
void disarm_save_faults();

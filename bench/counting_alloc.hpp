// Counts the heap allocations of the whole process (malloc and its kin, so operator new and the C
// library's own too) between arm and disarm. Linked into a program, it stands in for malloc.
#pragma once

#include <cstddef>

void allocations_arm();
// The number of allocations since allocations_arm; counting stops.
std::size_t allocations_disarm();

// What the read loop's sleep watches for input: a descriptor on POSIX, a HANDLE on Windows. Both
// fit in an integer as wide as a pointer, so one type carries either through the loop.
#pragma once

#include <cstdint>

using InputHandle = std::intptr_t;

// The longest name of a directory entry, in bytes: the system's NAME_MAX where it has one. Windows
// has none: its names are up to 255 UTF-16 units, which the program's UTF-8 spells in at most
// three bytes each.
#pragma once

#include <climits>

#ifndef NAME_MAX
#define NAME_MAX (255 * 3)
#endif

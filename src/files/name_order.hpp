// The order a person reads a listing of names in.
#pragma once

#include <cstdint>

// True when name a comes before name b as the PC's DIR /ON listed them: by the name before its
// extension (its last dot), then by the extension, each with the case of ASCII letters ignored;
// names that differ only in case, which a POSIX directory can hold side by side, by their bytes.
bool name_before(const char* a, const char* b);

// A number that orders names as name_before does wherever two names' numbers differ: the first
// eight bytes of the name before its extension, case folded, as one big-endian number. Where
// many names are compared with a few, their numbers spare most of the byte-by-byte comparisons;
// names whose numbers are equal need name_before.
std::uint64_t name_order_key(const char* name);

// The order a person reads a listing of names in.
#pragma once

// True when name a comes before name b as the PC's DIR /ON listed them: by the name before its
// extension (its last dot), then by the extension, each with the case of ASCII letters ignored;
// names that differ only in case, which a POSIX directory can hold side by side, by their bytes.
bool name_before(const char* a, const char* b);

// DOS names ignore case, and so do the people who type them: a name that is not there as typed
// may be there in other letters' case.
#pragma once

#include <array>
#include <climits>
#include <cstddef>

enum class NameCase {
    Exact,     // the path names an entry as it is (a dangling link counts: it is there)
    OtherCase, // no entry as typed, one entry that differs from its last part only in case
    Missing,   // no entry of that name in any case (or the directory cannot be read)
    Several,   // no entry as typed, several that differ from it only in case
};

using PathBuffer = std::array<char, PATH_MAX>;

// Looks the path's last part up in its directory. For OtherCase, stored gets the path with its
// last part as the directory stores it; otherwise stored is the path as given (cut to fit).
NameCase find_name_case(const char* path, PathBuffer& stored);

// Whether two names are the same but for the case of ASCII letters.
bool same_but_case(const char* a, const char* b);

// The directory part of path with its trailing slash ("" for a bare name) joined to name, into
// out. False, with out empty, when the result does not fit.
bool join_beside(const char* path, const char* name, PathBuffer& out);

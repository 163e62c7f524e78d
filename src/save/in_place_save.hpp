// Writing the new text into the file itself, for a file that a renamed replacement would not
// keep what it was.
#pragma once

#include "save/save_plan.hpp"
#include "save/save_types.hpp"

#include <cstddef>

// The old text is kept whole up to this size, so that even a failure after the file was cut to
// its new length can be undone. Of a larger file only the part the new text replaces is kept.
inline constexpr std::size_t OLD_TEXT_KEPT_MAX = std::size_t{1} << 20;

// Writes text over the file the plan opened. First reserves room for it; where the file system
// cannot reserve, a text longer than the old one has its part past the old end written first,
// which takes the room, before a byte of the old text changes. Keeps the old bytes it replaces,
// checks that the file is still as the plan found it, then writes, flushes, cuts the file to the
// new length and flushes again. When a step fails, what the failure changed is put back and
// flushed; the result says whether the file changed (written) and whether it is byte for byte the
// old text again (restored). result carries what the plan found.
SaveResult save_in_place(SavePlan& plan, const char* text, std::size_t size, SaveResult result);

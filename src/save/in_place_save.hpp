// Writing the new text into the file itself, for a file that a renamed replacement would not
// keep what it was.
#pragma once

#include "save/save_plan.hpp"
#include "save/save_types.hpp"

#include <cstddef>

// The old text is kept up to this size, which covers all that writing a new list can change, so
// that a failure can be undone; of a larger file, only a cut cannot.
inline constexpr std::size_t OLD_TEXT_KEPT_MAX = std::size_t{1} << 20;

// Writes text over the file the plan opened. Before a byte changes: keeps the old text, checks
// that the file is still as the plan found it, refuses a text past the file-size limit, and
// makes sure of the room: on a file system that copies on write by its free count (an overwrite
// and its put-back both take new blocks there), and everywhere by reserving the new length. Where
// the file system cannot reserve, a text longer than the old one has its part past the old end
// written first, which takes the room. Then the new text goes in one write, followed by an end
// mark (Ctrl-Z) when it is shorter than the old, so the file reads as the new list from that write
// on; it is flushed, cut to the new length and flushed again. When a step fails, what it changed
// is put back and flushed; the result says whether the file changed (written), whether it is byte
// for byte the old text again (restored), or else the new text (holds_new). result carries what
// the plan found.
SaveResult save_in_place(SavePlan& plan, const char* text, std::size_t size, SaveResult result);

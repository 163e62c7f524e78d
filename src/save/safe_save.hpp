// Writing the list to disk so that a failure never leaves a truncated or half-written file, and
// the file stays what it was: its name, its other names, its owner, its attributes, its flags.
#pragma once

#include "save/save_calls.hpp"
#include "save/save_plan.hpp"
#include "save/save_types.hpp"
#include "state/edit_state.hpp"

// Writes the list over the file the name leads to, as the kernel follows it (so its protections
// of links hold), or creates it. The plan (save_plan.hpp) says how: a temporary file beside it,
// given what the old one was and flushed to disk, renamed over it; or, where that would lose
// something, in place: room for the new text reserved first, the old text kept to be put back on
// any failure. Refuses directories, other non-files and read-only files. The file is checked
// again just before the rename, or before the first byte written in place. On every failure no
// temporary file is left. loaded is the file as it was read; it is brought up to date when the
// save writes that file. asked: for StampCheck::AsAsked, the target of the save that asked.
SaveResult save_list_file(const char* name, LineTable& table, FileStamp& loaded, StampCheck check,
                          const FileStamp& asked = {});

// The settings file a list command works on: read once, as the editor loads it, and saved with
// the editor's save, checked against what was read.
#pragma once

#include "files/list_file.hpp"
#include "files/list_reading.hpp"
#include "files/name_case.hpp"
#include "script/list_commands.hpp"
#include "script/script_output.hpp"
#include "state/file_kind.hpp"

#include <cstddef>

// The file as read: the list the editor would show, and what the reading found, for the save.
// Large: one is kept, and one file is read at a time.
struct ReadFile {
    PathBuffer path{}; // the file read and saved: as named, or the one that differs only in case
    FileKind kind = KIND_NONE;
    bool exists = false;
    FileStamp stamp{};
    ListReading reading;
    EditedList list;
    std::size_t list_end = 0; // the slots the list took on the first screen
};

// Reads the file as the editor loads it, or tells why it cannot. As the editor opens a FILE, a
// name that is not there as given is the one file that differs from it only in case, and is
// refused when several do. A missing file is a new, empty list when may_be_new. Errors name
// the file as given.
bool read_file(const ScriptOutput& o, const char* name, bool may_be_new, ReadFile& f);

// What a save of the edited list leaves out of the file as read: told, and the save refused,
// unless the caller said --drop.
bool losses_allowed(const ScriptOutput& o, const char* name, const ReadFile& f, bool drop);

// Saves the edited list with the editor's save, checked against another writer since the read;
// false after telling why it failed.
bool save_edited_list(const ScriptOutput& o, const char* name, ReadFile& f);

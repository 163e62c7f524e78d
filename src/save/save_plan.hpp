// What a save will do, decided before a byte of the list is written: which file it writes, as
// the kernel's own resolution of the name reached it, and whether a new file renamed over it
// keeps everything the old one was or the file must be written in place, and why.
#pragma once

#include "save/pending_file.hpp"
#include "save/save_types.hpp"
#include "save/stamp_check.hpp"
#include "save/write_cleared.hpp"
#include "sys/name_max.hpp"
#include "sys/unique_fd.hpp"

#include <array>
#include <climits>
#include <sys/stat.h>
#include <system_error>

enum class SaveWay {
    Rename,  // a new file beside it, renamed over it (or to the free name)
    InPlace, // the new text written into the file itself
};

// Why a save writes in place; None for a save by rename.
enum class InPlaceReason {
    None,
    OtherNames,      // more than one link: a new file would take only one of its names
    ClosedDirectory, // the user may not make a file in its directory
    Owner,           // the user cannot give a new file its owner, group or mode (set-ID bits too)
    Attributes,      // its extended attributes cannot be copied
    InodeFlags,      // its inode flags (nodump, noatime, ...) cannot be copied
    NoOwnPlace,      // its directory and name cannot be learnt from what was opened
};

struct SavePlan {
    SaveWay way = SaveWay::Rename;
    InPlaceReason reason = InPlaceReason::None;
    struct stat seen {};    // the target as opened, when there is one
    ClearedByWrite cleared; // what writing takes off the target, put back after, when there is one
    bool exists = false;
    UniqueFd file;                         // the target, open for reading and writing
    UniqueFd dir;                          // the directory its name is in, for a save by rename
    std::array<char, NAME_MAX + 1> base{}; // and that name
    bool name_free = false;                // a new file: the rename must not replace anything
    PendingFile temp;        // a save by rename: the new file, given what the old one was
    PendingFile placeholder; // the file a link that led nowhere was made to lead to
    std::array<char, PATH_MAX> through_link{}; // as SaveResult's
    struct stat after {}; // in place: the file as the save left it, when after_known
    bool after_known = false;
};

// Makes the plan for saving under name, or says why the save cannot be made. asked is the file
// the user was asked about, for StampCheck::AsAsked.
std::error_code plan_save(const char* name, const FileStamp& loaded, StampCheck check,
                          const FileStamp& asked, SavePlan& plan);

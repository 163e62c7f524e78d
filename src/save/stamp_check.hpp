// Which changes since the file was read stop a save: one rule for every way of saving.
#pragma once

#include "state/file_stamp.hpp"

// Which changes since the file was read stop a save, with FileError::Changed.
enum class StampCheck {
    SameName,   // the name the file was read from: any change, a replacement or a removal
    IfLoadedIt, // another name: a change, when that name leads to the file that was read
    AsAsked,    // the user has said to write over the file as they were told of it
};

// Whether the file as it is now (now) stops the save: loaded is the file as it was read, asked
// what the user was told of for AsAsked.
bool changed_since_read(const FileStamp& now, const FileStamp& loaded, StampCheck check,
                        const FileStamp& asked);

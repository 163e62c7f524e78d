// How the file routines say what went wrong, so that the screens can put it in their own words:
// the errno value of the call that failed, or one of the program's own codes below for what a
// look at the file found before anything was written. Errno values are positive, these negative.
#pragma once

inline constexpr int FILE_OK = 0;
inline constexpr int FILE_NOT_REGULAR = -1; // a FIFO, a device, a socket
inline constexpr int FILE_READ_ONLY = -2; // the owner's write bit is off, or the user may not write
inline constexpr int FILE_CHANGED = -3;   // not the file that was read: changed, replaced or gone

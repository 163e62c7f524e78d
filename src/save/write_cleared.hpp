// What the kernel takes off a file when its data is written, and a save puts back: the
// set-user-ID and set-group-ID bits (for a writer without CAP_FSETID) and a file capability
// (security.capability, for every writer, root too).
#pragma once

#include <array>
#include <cstddef>
#include <sys/types.h>
#include <system_error>

struct ClearedByWrite {
    mode_t mode = 0;                   // the permission bits, the set-ID bits among them
    std::array<char, 64> capability{}; // the kernel's own form, 24 bytes at most today
    std::size_t capability_size = 0;   // 0: the file has none
};

// What a write would take off the file open as fd, as it is now.
ClearedByWrite note_cleared_by_write(int fd);

// Gives the file open as fd back what noted says and a write took off; the errno value of the
// call that failed, or EPERM when the bits did not take.
std::error_code put_back_cleared_by_write(int fd, const ClearedByWrite& noted);

// Writing a whole buffer through the save's write call.
#pragma once

#include "files/dos_text.hpp"

#include <cerrno>
#include <cstddef>

// True when every byte was written; otherwise errno tells why. A write that takes nothing means
// there is no room left.
inline bool write_all(WriteCall write_call, int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = write_call(fd, data + done, size - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

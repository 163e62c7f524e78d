// The one write loop of the file layer: a whole buffer through the save's write call, again
// after a signal cut a write short, on after a write that took part of it.
#pragma once

#include "files/file_error.hpp"
#include "save/save_types.hpp"

#include <cstddef>
#include <system_error>

// No error when every byte was written; otherwise why not. A write that takes nothing means
// there is no room left (ENOSPC). done, when given, gets the bytes that were written either way.
inline std::error_code write_all(WriteCall write_call, int fd, const char* data, std::size_t size,
                                 std::size_t* done = nullptr) {
    std::size_t written = 0;
    std::error_code error;
    while (written < size) {
        const ssize_t wrote = write_call(fd, data + written, size - written);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            error = wrote == 0 ? errno_code(ENOSPC) : last_errno();
            break;
        }
        written += static_cast<std::size_t>(wrote);
    }
    if (done != nullptr) {
        *done = written;
    }
    return error;
}

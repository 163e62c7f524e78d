/*
 * Moves bytes through a replaceable system call: read_full repeats read_some, which retries
 * interrupted calls, while write_all does its own retrying, and both report bytes moved beside the
 * error.
 */
#include "sys/io_loops.hpp"

#include <cerrno>

ssize_t read_some(int fd, void* to, std::size_t size, off_t at, ReadStop stop, ReadCall call) {
    for (;;) {
        if (stop != nullptr && stop()) {
            errno = EINTR;
            return -1;
        }
        const ssize_t got = call(fd, to, size, at);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

TransferDone read_full(int fd, void* to, std::size_t size, off_t at) {
    TransferDone done;
    auto* bytes = static_cast<char*>(to);
    while (done.bytes < size) {
        // A negative at passes unchanged because the file's position advances by itself;
        // otherwise, with at 50 and 100 bytes done, the next read starts at 150.
        const off_t from = at < 0 ? at : at + static_cast<off_t>(done.bytes);
        const ssize_t got = read_some(fd, bytes + done.bytes, size - done.bytes, from);
        if (got <= 0) {
            done.error = got < 0 ? errno : 0;
            break;
        }
        done.bytes += static_cast<std::size_t>(got);
    }
    return done;
}

TransferDone write_all(int fd, const void* data, std::size_t size, WriteCall write_call) {
    TransferDone done;
    const auto* bytes = static_cast<const char*>(data);
    while (done.bytes < size) {
        const ssize_t wrote = write_call(fd, bytes + done.bytes, size - done.bytes);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            // A write that returns 0 sets no errno, so a stale value must not be reported.
            done.error = wrote == 0 ? ENOSPC : errno;
            break;
        }
        done.bytes += static_cast<std::size_t>(wrote);
    }
    return done;
}

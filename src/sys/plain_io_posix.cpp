/*
 * Makes one system call per request, leaving interruptions and short counts to the callers.
 */
#include "sys/io_loops.hpp"

#include <unistd.h>

ssize_t plain_read(int fd, void* to, std::size_t size, off_t at) {
    return at < 0 ? ::read(fd, to, size) : ::pread(fd, to, size, at);
}

ssize_t plain_write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

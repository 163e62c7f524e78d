#include "sys/io_loops.hpp"

#include "sys/windows_files.hpp"

#include <cerrno>
#include <climits>
#include <io.h>
#include <windows.h>

// Straight to the system's calls on the descriptor's handle, so that a failure keeps its own
// reason: a region another program has locked is EAGAIN (in use), where the C runtime would say
// only EACCES.
namespace {

HANDLE handle_of(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

DWORD part_of(std::size_t size) {
    return static_cast<DWORD>(size < INT_MAX ? size : INT_MAX);
}

} // namespace

ssize_t plain_read(int fd, void* to, std::size_t size, off_t at) {
    HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // A read at an offset moves a synchronous handle's position: it is put back, as pread
    // keeps it.
    LARGE_INTEGER position{};
    if (at >= 0 && !SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        errno = last_windows_errno();
        return -1;
    }
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(static_cast<unsigned long long>(at) & 0xFFFFFFFFu);
    from.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(at) >> 32);
    DWORD got = 0;
    const bool read = ReadFile(handle, to, part_of(size), &got, at >= 0 ? &from : nullptr) != 0;
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    if (at >= 0) {
        SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    }
    if (!read && error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE) {
        errno = errno_of_windows_error(error);
        return -1;
    }
    return static_cast<ssize_t>(got);
}

ssize_t plain_write(int fd, const void* data, std::size_t size) {
    HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    DWORD wrote = 0;
    if (!WriteFile(handle, data, part_of(size), &wrote, nullptr)) {
        errno = last_windows_errno();
        return -1;
    }
    return static_cast<ssize_t>(wrote);
}

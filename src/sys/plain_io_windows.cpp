#include "sys/io_loops.hpp"

#include <cerrno>
#include <climits>
#include <io.h>
#include <windows.h>

ssize_t plain_read(int fd, void* to, std::size_t size, off_t at) {
    const auto count = static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX);
    if (at < 0) {
        return ::_read(fd, to, count);
    }
    // A read at an offset through an overlapped record moves a synchronous handle's position:
    // it is put back, as pread keeps it.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        errno = EIO;
        return -1;
    }
    OVERLAPPED from{};
    from.Offset = static_cast<DWORD>(static_cast<unsigned long long>(at) & 0xFFFFFFFFu);
    from.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(at) >> 32);
    DWORD got = 0;
    const bool read = ReadFile(handle, to, count, &got, &from) != 0;
    const DWORD error = read ? 0 : GetLastError();
    SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (!read && error != ERROR_HANDLE_EOF) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(got);
}

ssize_t plain_write(int fd, const void* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX));
}

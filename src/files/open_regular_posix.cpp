#include "files/open_regular.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens name for reading only if it is a regular file; the descriptor, or none with the reason in
// error. O_NONBLOCK keeps a FIFO or a device put in the file's place since the listing from
// blocking the open, and stays on for the reading: a file on a disk reads the same, and one
// that would make a read wait gives EAGAIN instead. A file of the kernel's (/proc/kmsg, which
// calls itself regular) is no regular file here: it is never read.
UniqueFd open_regular_file(const char* name, std::error_code& error, FileStamp* stamp) {
    UniqueFd fd(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        error = last_errno();
        return fd;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        error = last_errno();
    } else if (S_ISDIR(st.st_mode)) {
        error = errno_code(EISDIR);
    } else if (!S_ISREG(st.st_mode) || is_kernel_file(fd.get())) {
        error = FileError::NotRegular;
    }
    if (error) {
        return UniqueFd();
    }
    if (stamp != nullptr) {
        *stamp = file_stamp_of(st);
    }
    return fd;
}

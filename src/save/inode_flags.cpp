#include "save/inode_flags.hpp"

#include "files/file_error.hpp"

#include <linux/fs.h>
#include <sys/ioctl.h>

namespace {

// The flags an owner sets and a backup or the file system honours. Append-only and immutable are
// not among them: a file with either cannot be saved at all.
constexpr int USER_FLAGS = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                           FS_NOATIME_FL | FS_NOTAIL_FL | FS_NOCOMP_FL | FS_NOCOW_FL;

bool no_flags_here(int error) {
    return error == ENOTTY || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

} // namespace

std::error_code copy_inode_flags(int from_fd, int to_fd) {
    int from = 0;
    if (ioctl(from_fd, FS_IOC_GETFLAGS, &from) != 0) {
        return no_flags_here(errno) ? std::error_code() : last_errno();
    }
    int to = 0;
    if (ioctl(to_fd, FS_IOC_GETFLAGS, &to) != 0) {
        return (from & USER_FLAGS) == 0 && no_flags_here(errno) ? std::error_code() : last_errno();
    }
    int wanted = (to & ~USER_FLAGS) | (from & USER_FLAGS);
    if (wanted == to) {
        return {};
    }
    if (ioctl(to_fd, FS_IOC_SETFLAGS, &wanted) != 0) {
        return last_errno();
    }
    int now = 0;
    if (ioctl(to_fd, FS_IOC_GETFLAGS, &now) != 0) {
        return last_errno();
    }
    // A file system may take the call and drop a flag it does not keep.
    return (now & USER_FLAGS) == (from & USER_FLAGS) ? std::error_code() : errno_code(EPERM);
}

#include "files/kernel_file.hpp"

#if defined(__linux__)

#include <array>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// The file systems whose files are the kernel's: reading them runs its code.
constexpr std::array<unsigned long, 11> KERNEL_FILE_SYSTEMS = {
    PROC_SUPER_MAGIC,          SYSFS_MAGIC,         DEBUGFS_MAGIC, TRACEFS_MAGIC,  SECURITYFS_MAGIC,
    CGROUP_SUPER_MAGIC,        CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC,  EFIVARFS_MAGIC, PSTOREFS_MAGIC,
    0x62656570 /* configfs */,
};

} // namespace

bool is_kernel_file(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) {
        return false;
    }
    const auto type = static_cast<unsigned long>(fs.f_type);
    for (const unsigned long kernel : KERNEL_FILE_SYSTEMS) {
        if (type == kernel) {
            return true;
        }
    }
    return false;
}

#else

// Elsewhere the kernel's interfaces are no files (the BSDs' procfs is seldom mounted) and the
// descriptor kept non-blocking is the guard.
bool is_kernel_file(int) {
    return false;
}

#endif

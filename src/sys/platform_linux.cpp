// The platform's calls on Linux: descriptors that only look (O_PATH), the kernel's links to open
// descriptors (/proc/self/fd), renameat2 onto a free name, fallocate, extended attributes and
// inode flags, the file-system kinds of fstatfs, getdents64, SIGPWR and the kernel's own signal
// actions.
#include "sys/dir_entries.hpp"
#include "sys/io_loops.hpp"
#include "sys/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <linux/limits.h>
#include <linux/magic.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The kernel's sigaction is read and written whole, never taken apart, but for its handler,
// which comes first on these processors.
#if defined(SYS_rt_sigaction) && (defined(__x86_64__) || defined(__i386__) ||                      \
                                  defined(__aarch64__) || defined(__arm__) || defined(__riscv))
constexpr bool KERNEL_ACTIONS = true;
constexpr long RT_SIGACTION = SYS_rt_sigaction;
#else
constexpr bool KERNEL_ACTIONS = false;
constexpr long RT_SIGACTION = -1;
#endif

// The magic link /proc keeps for an open descriptor.
void fd_link(int fd, char (&link)[32]) {
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
}

} // namespace

const PlatformTraits& platform_traits() {
    static constexpr PlatformTraits TRAITS{true, true, true, true, true, true, KERNEL_ACTIONS};
    return TRAITS;
}

bool look_at_file(const char* name, struct stat& seen, UniqueFd& handle) {
    // O_PATH: the kernel follows the name as it would for any open, its protections too, and
    // nothing of the file is touched.
    handle.reset(open(name, O_PATH | O_CLOEXEC));
    return handle && fstat(handle.get(), &seen) == 0;
}

int open_again(const UniqueFd& handle, const char* name, int flags) {
    char link[32];
    fd_link(handle.get(), link);
    const int opened = open(link, flags);
    if (opened < 0 && errno == ENOENT) {
        return open(name, flags); // no /proc: the name, followed as before
    }
    return opened;
}

ssize_t descriptor_path(int fd, char* path, std::size_t size) {
    char link[32];
    fd_link(fd, link);
    const ssize_t n = readlink(link, path, size - 1);
    if (n >= 0) {
        path[n] = '\0';
    }
    return n;
}

int rename_in_dir(int dir, const char* from, const char* to, RenameMode mode) {
    const unsigned flags = mode == RenameMode::NoReplace ? RENAME_NOREPLACE : 0;
    const int result = renameat2(dir, from, dir, to, flags);
    if (result == 0 || flags == 0 || (errno != EINVAL && errno != ENOSYS)) {
        return result;
    }
    // A file system without RENAME_NOREPLACE: the name is looked at just before instead.
    struct stat st {};
    if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(dir, from, dir, to);
}

int reserve_room(int fd, off_t size) {
    int result = 0;
    do { // not a read or a write: the one call of its kind that a signal may cut short
        result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    } while (result != 0 && errno == EINTR);
    return result;
}

bool is_kernel_file(int fd) {
    // The file systems whose files are the kernel's: reading them runs its code.
    constexpr unsigned long KERNEL_FILE_SYSTEMS[] = {
        PROC_SUPER_MAGIC,
        SYSFS_MAGIC,
        DEBUGFS_MAGIC,
        TRACEFS_MAGIC,
        SECURITYFS_MAGIC,
        CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC,
        BPF_FS_MAGIC,
        EFIVARFS_MAGIC,
        PSTOREFS_MAGIC,
        0x62656570 /* configfs */,
    };
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) {
        return false;
    }
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(KERNEL_FILE_SYSTEMS), std::end(KERNEL_FILE_SYSTEMS), type) !=
           std::end(KERNEL_FILE_SYSTEMS);
}

bool copy_on_write_file_system(int fd, std::uint64_t& block, std::uint64_t& free_bytes) {
    constexpr std::uint32_t COPY_ON_WRITE_FILE_SYSTEMS[] = {
        0x9123683e, // btrfs
        0xca451a4e, // bcachefs
        0x2fc12fc1, // zfs
    };
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) {
        return false; // nothing known: the reservation and the writes say what they find
    }
    const auto type = static_cast<std::uint32_t>(fs.f_type);
    if (std::find(std::begin(COPY_ON_WRITE_FILE_SYSTEMS), std::end(COPY_ON_WRITE_FILE_SYSTEMS),
                  type) == std::end(COPY_ON_WRITE_FILE_SYSTEMS)) {
        return false;
    }
    block = static_cast<std::uint64_t>(fs.f_bsize > 0 ? fs.f_bsize : 4096);
    free_bytes = static_cast<std::uint64_t>(fs.f_bavail) * block;
    return true;
}

namespace {

// The kernel's own limits for a list of names and for one value. Static: no heap once running.
std::array<char, XATTR_LIST_MAX> from_names;
std::array<char, XATTR_LIST_MAX> to_names;
std::array<char, XATTR_SIZE_MAX> value;

// Whether the zero-separated list holds name.
bool listed(const char* names, std::size_t length, std::string_view name) {
    for (std::size_t i = 0; i < length; i += std::strlen(names + i) + 1) {
        if (name == names + i) {
            return true;
        }
    }
    return false;
}

// The flags an owner sets and a backup or the file system honours. Append-only and immutable are
// not among them: a file with either cannot be saved at all.
constexpr int USER_FLAGS = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                           FS_NOATIME_FL | FS_NOTAIL_FL | FS_NOCOMP_FL | FS_NOCOW_FL;

bool no_flags_here(int error) {
    return error == ENOTTY || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

constexpr const char* CAPABILITY = "security.capability";

} // namespace

int copy_extended_attributes(int from, int to) {
    ssize_t from_length = flistxattr(from, from_names.data(), from_names.size());
    if (from_length < 0) {
        if (errno != ENOTSUP) {
            return errno;
        }
        from_length = 0; // a file system without them: the file has none to lose
    }
    const auto from_size = static_cast<std::size_t>(from_length);
    for (std::size_t i = 0; i < from_size; i += std::strlen(from_names.data() + i) + 1) {
        const char* name = from_names.data() + i;
        const ssize_t size = fgetxattr(from, name, value.data(), value.size());
        if (size < 0 || fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
            return errno;
        }
    }
    const ssize_t to_length = flistxattr(to, to_names.data(), to_names.size());
    if (to_length < 0) {
        return errno == ENOTSUP && from_size == 0 ? 0 : errno;
    }
    const auto to_size = static_cast<std::size_t>(to_length);
    for (std::size_t i = 0; i < to_size; i += std::strlen(to_names.data() + i) + 1) {
        const char* name = to_names.data() + i;
        if (!listed(from_names.data(), from_size, name) && fremovexattr(to, name) != 0) {
            return errno;
        }
    }
    return 0;
}

int copy_inode_flags(int from, int to) {
    int from_flags = 0;
    if (ioctl(from, FS_IOC_GETFLAGS, &from_flags) != 0) {
        return no_flags_here(errno) ? 0 : errno;
    }
    int to_flags = 0;
    if (ioctl(to, FS_IOC_GETFLAGS, &to_flags) != 0) {
        return (from_flags & USER_FLAGS) == 0 && no_flags_here(errno) ? 0 : errno;
    }
    int wanted = (to_flags & ~USER_FLAGS) | (from_flags & USER_FLAGS);
    if (wanted == to_flags) {
        return 0;
    }
    if (ioctl(to, FS_IOC_SETFLAGS, &wanted) != 0) {
        return errno;
    }
    int now = 0;
    if (ioctl(to, FS_IOC_GETFLAGS, &now) != 0) {
        return errno;
    }
    // A file system may take the call and drop a flag it does not keep.
    return (now & USER_FLAGS) == (from_flags & USER_FLAGS) ? 0 : EPERM;
}

std::size_t file_capability(int fd, char* to, std::size_t size) {
    const ssize_t got = fgetxattr(fd, CAPABILITY, to, size);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

int set_file_capability(int fd, const char* capability, std::size_t size) {
    return fsetxattr(fd, CAPABILITY, capability, size, 0);
}

// getdents64 into a buffer of our own, of the size glibc's readdir takes from the heap.
DirEntries::DirEntries(const char* directory)
    : fd_(open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

DirEntries::~DirEntries() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

const char* DirEntries::next(unsigned char& type) {
    if (fd_ < 0) {
        return nullptr;
    }
    if (pos_ == len_) {
        const ssize_t got = read_some(
            fd_, block_.data(), block_.size(), -1, nullptr,
            [](int fd, void* to, std::size_t size, off_t) { return getdents64(fd, to, size); });
        if (got <= 0) {
            return nullptr;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
    }
    // The kernel lays the records out 8-byte aligned, each telling its own length.
    const auto* entry = reinterpret_cast<const dirent64*>(block_.data() + pos_);
    pos_ += entry->d_reclen;
    type = entry->d_type;
    return entry->d_name;
}

int DirEntries::fd() const {
    return fd_;
}

bool kernel_signal_action(int sig, const KernelSignalAction* action, KernelSignalAction* old) {
    constexpr std::size_t KERNEL_SIGSET_SIZE = (NSIG - 1) / CHAR_BIT;
    return KERNEL_ACTIONS && syscall(RT_SIGACTION, sig, action, old, KERNEL_SIGSET_SIZE) == 0;
}

bool system_end_signal(int sig) {
    return sig == SIGPWR;
}

bool random_bytes(void* to, std::size_t size) {
    return getrandom(to, size, GRND_NONBLOCK) == static_cast<ssize_t>(size);
}

// The platform's calls on a generic POSIX system, what macOS and the BSDs have as Linux does:
// no descriptor that only looks and no kernel links to open descriptors (the name is looked at,
// opened and checked instead), no rename onto a free name (a second name made by link(), which
// only a free name takes), no reservation of room (the save writes the new end first), no
// extended attributes, ACLs, capabilities or inode flags this build can read (the save keeps
// owner, group and mode), readdir for a directory, SIGPWR only where the system has it.
#include "sys/dir_entries.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

const PlatformTraits& platform_traits() {
    static constexpr PlatformTraits TRAITS{false, false, false, false, false, false, false};
    return TRAITS;
}

bool look_at_file(const char* name, struct stat& seen, UniqueFd& handle) {
    // stat() follows the name as an open would; the open that follows, by name, meets the
    // system's protections of links and is checked to reach the file seen here.
    handle.reset();
    return stat(name, &seen) == 0;
}

int open_again(const UniqueFd& /*handle*/, const char* name, int flags) {
    return open(name, flags);
}

ssize_t descriptor_path(int /*fd*/, char* /*path*/, std::size_t /*size*/) {
    errno = ENOSYS;
    return -1;
}

int rename_in_dir(int dir, const char* from, const char* to, RenameMode mode) {
    if (mode == RenameMode::Replace) {
        return renameat(dir, from, dir, to);
    }
    // A second name for the new file, which link() makes only where the name is free; then the
    // temporary name goes.
    if (linkat(dir, from, dir, to, 0) == 0) {
        unlinkat(dir, from, 0);
        return 0;
    }
    if (errno == EEXIST || (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)) {
        return -1;
    }
    // A file system without links: the name is looked at just before instead.
    struct stat st {};
    if (fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(dir, from, dir, to);
}

int reserve_room(int /*fd*/, off_t /*size*/) {
    errno = EOPNOTSUPP;
    return -1;
}

bool is_kernel_file(int /*fd*/) {
    // Here the kernel's interfaces are no files (the BSDs' procfs is seldom mounted) and the
    // descriptor kept non-blocking is the guard.
    return false;
}

bool copy_on_write_file_system(int /*fd*/, std::uint64_t& /*block*/,
                               std::uint64_t& /*free_bytes*/) {
    return false; // the kind of a file system has no portable name
}

int copy_extended_attributes(int /*from*/, int /*to*/) {
    return 0;
}

int copy_inode_flags(int /*from*/, int /*to*/) {
    return 0;
}

std::size_t file_capability(int /*fd*/, char* /*to*/, std::size_t /*size*/) {
    return 0;
}

int set_file_capability(int /*fd*/, const char* /*capability*/, std::size_t /*size*/) {
    errno = ENOTSUP;
    return -1;
}

DirEntries::DirEntries(const char* directory)
    : fd_(open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
        stream_ = fdopendir(fd_); // takes the descriptor: closedir closes it
        if (stream_ == nullptr) {
            close(fd_);
            fd_ = -1;
        }
    }
}

DirEntries::~DirEntries() {
    if (stream_ != nullptr) {
        closedir(static_cast<DIR*>(stream_));
    }
}

const char* DirEntries::next(unsigned char& type) {
    if (stream_ == nullptr) {
        return nullptr;
    }
    const dirent* entry = readdir(static_cast<DIR*>(stream_));
    if (entry == nullptr) {
        return nullptr;
    }
    type = entry->d_type;
    return entry->d_name;
}

int DirEntries::fd() const {
    return fd_;
}

bool kernel_signal_action(int /*sig*/, const KernelSignalAction* /*action*/,
                          KernelSignalAction* /*old*/) {
    return false; // the C library's sigaction is the only way
}

bool system_end_signal([[maybe_unused]] int sig) {
    // A power failure's warning, where the system has one (Linux and illumos; macOS and the BSDs
    // do not).
#ifdef SIGPWR
    return sig == SIGPWR;
#else
    return false;
#endif
}

bool random_bytes(void* to, std::size_t size) {
    return getentropy(to, size) == 0;
}

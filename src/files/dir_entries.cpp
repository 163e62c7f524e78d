/*
 * Walks one directory an entry at a time, in two builds: on Linux with glibc it steps through
 * getdents64 records in its own block, elsewhere it wraps opendir and readdir. A failed open is
 * kept as a negative descriptor or a null pointer, which next reports as an immediate end.
 */
#include "files/dir_entries.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#if defined(__linux__) && defined(__GLIBC__)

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
        ssize_t got = 0;
        do {
            got = getdents64(fd_, block_.data(), block_.size());
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return nullptr;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(got);
    }
    // The kernel lays the records out 8-byte aligned, each telling its own length.
    const auto* entry = reinterpret_cast<const dirent64*>(block_.data() + pos_);
    // Records come whole, so these steps land exactly on len_; the call after that refills the
    // block and overwrites the names handed out from it.
    pos_ += entry->d_reclen;
    type = entry->d_type;
    return entry->d_name;
}

int DirEntries::fd() const {
    return fd_;
}

#else

DirEntries::DirEntries(const char* directory) : dir_(opendir(directory)) {}

DirEntries::~DirEntries() {
    if (dir_ != nullptr) {
        closedir(static_cast<DIR*>(dir_));
    }
}

const char* DirEntries::next(unsigned char& type) {
    if (dir_ == nullptr) {
        return nullptr;
    }
    const dirent* entry = readdir(static_cast<DIR*>(dir_));
    if (entry == nullptr) {
        return nullptr;
    }
    type = entry->d_type;
    return entry->d_name;
}

int DirEntries::fd() const {
    // The stream still owns this descriptor, and closedir closes it.
    return dir_ != nullptr ? dirfd(static_cast<DIR*>(dir_)) : -1;
}

#endif

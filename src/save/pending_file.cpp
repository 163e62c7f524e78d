/*
 * Creates or takes on a file in an open directory and unlinks it again unless keep() is called.
 * Two values carry the state: dir_ at -1 means there is no name to remove, fd_ at -1 nothing to
 * close. The device and inode taken in adopt() let discard() recognise its own file later. The
 * directory descriptor is borrowed and never closed here.
 */
#include "save/pending_file.hpp"

#include "files/file_error.hpp"
#include "save/pending_temp.hpp"
#include "sys/platform.hpp"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* TEMP_PREFIX = ".zibedit-";
constexpr int TEMP_TRIES = 100;

void random_suffix(char* to) {
    constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (!random_bytes(bytes, sizeof bytes)) {
        // No entropy yet: the pid and the clock, which O_EXCL makes safe anyway.
        const auto seed = static_cast<unsigned long>(getpid()) ^
                          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(to));
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        // sizeof LETTERS counts the closing NUL, so the remainder is by 62: byte 64 gives index 2,
        // 'C'.
        to[i] = LETTERS[bytes[i] % (sizeof LETTERS - 1)];
    }
    to[sizeof bytes] = '\0';
}

} // namespace

// The source is left with dir_ -1 and noted_ false, so its destructor neither unlinks the file nor
// clears the note.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : dir_(std::exchange(other.dir_, -1)), fd_(std::exchange(other.fd_, -1)),
      noted_(std::exchange(other.noted_, false)), device_(other.device_), inode_(other.inode_),
      name_(other.name_) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        discard();
        dir_ = std::exchange(other.dir_, -1);
        fd_ = std::exchange(other.fd_, -1);
        noted_ = std::exchange(other.noted_, false);
        device_ = other.device_;
        inode_ = other.inode_;
        name_ = other.name_;
    }
    return *this;
}

std::error_code PendingFile::create_temporary(int dir, PendingFile& made) {
    PendingFile file;
    std::strcpy(file.name_.data(), TEMP_PREFIX);
    char* suffix = file.name_.data() + std::strlen(TEMP_PREFIX);
    for (int tries = 0; tries < TEMP_TRIES; ++tries) {
        random_suffix(suffix);
        const int fd = openat(dir, file.name_.data(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Assigning first discards what made held, which may clear the single note; noting the
            // new name before that could lose it.
            made = adopt(dir, file.name_.data(), fd);
            note_pending_temp(dir, made.name());
            made.noted_ = true;
            return {};
        }
        // Only a name already taken earns another suffix.
        if (errno != EEXIST) {
            return last_errno();
        }
    }
    return errno_code(EEXIST);
}

PendingFile PendingFile::adopt(int dir, const char* name, int fd) {
    PendingFile file;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        file.device_ = st.st_dev;
        file.inode_ = st.st_ino;
    }
    file.dir_ = dir;
    file.fd_ = fd;
    const std::size_t length = strnlen(name, file.name_.size() - 1);
    std::memcpy(file.name_.data(), name, length);
    file.name_[length] = '\0';
    return file;
}

void PendingFile::forget_note() {
    if (noted_) {
        forget_pending_temp();
        noted_ = false;
    }
}

void PendingFile::keep() {
    forget_note();
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = -1;
    // With no directory, a later discard() or the destructor leaves the name alone.
    dir_ = -1;
}

void PendingFile::discard() {
    forget_note();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (dir_ < 0) {
        return;
    }
    struct stat st {};
    // Links are not followed, so a symbolic link put under this name is compared as itself, not as
    // its target.
    if (fstatat(dir_, name_.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
        st.st_ino == inode_) {
        unlinkat(dir_, name_.data(), 0);
    }
    dir_ = -1;
}

#include "save/save_plan.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "sys/platform.hpp"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file that handle (from look_at_file) stands for, seen as seen, with flags, checked
// to be that very file.
int reopen(const UniqueFd& handle, const char* name, const struct stat& seen, int flags) {
    const int opened = open_again(handle, name, flags);
    if (opened < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(opened, &st) != 0 || !same_inode(st, seen)) {
        close(opened);
        errno = ESTALE;
        return -1;
    }
    return opened;
}

// Splits path at its last slash into the directory, opened, and the name in it.
bool open_parent(const char* path, SavePlan& plan) {
    const char* slash = std::strrchr(path, '/');
    const char* base = slash == nullptr ? path : slash + 1;
    if (std::strlen(base) >= plan.base.size() || *base == '\0') {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(plan.base.data(), base);
    char dir[PATH_MAX] = ".";
    if (slash != nullptr) {
        std::snprintf(dir, sizeof dir, "%.*s", slash == path ? 1 : static_cast<int>(slash - path),
                      path);
    }
    plan.dir.reset(open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(plan.dir);
}

bool is_link(const char* name) {
    struct stat st {};
    return lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

// Follows name through its symbolic links as the kernel did, where the kernel cannot say where
// that led: each link's text read from the link itself and taken from the link's own directory.
// path is then the name whose last part is no link; the errno value of the failure otherwise (ELOOP
// past the kernel's own limit of links).
std::error_code follow_links(const char* name, char (&path)[PATH_MAX]) {
    constexpr int MAX_LINKS = 40;
    if (std::snprintf(path, sizeof path, "%s", name) >= static_cast<int>(sizeof path)) {
        return errno_code(ENAMETOOLONG);
    }
    for (int links = 0; links <= MAX_LINKS; ++links) {
        struct stat st {};
        if (lstat(path, &st) != 0) {
            return last_errno();
        }
        if (!S_ISLNK(st.st_mode)) {
            return {};
        }
        char target[PATH_MAX];
        const ssize_t n = readlink(path, target, sizeof target - 1);
        if (n < 0) {
            return last_errno();
        }
        target[n] = '\0';
        const char* slash = std::strrchr(path, '/');
        const int dir_length =
            target[0] == '/' || slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
        char next[PATH_MAX];
        if (std::snprintf(next, sizeof next, "%.*s%s", dir_length, path, target) >=
            static_cast<int>(sizeof next)) {
            return errno_code(ENAMETOOLONG);
        }
        std::memcpy(path, next, std::strlen(next) + 1);
    }
    return errno_code(ELOOP);
}

// Whether path, split into the directory (opened) and the name in it, names the file seen.
std::error_code is_place_of(const char* path, const struct stat& seen, SavePlan& plan) {
    if (!open_parent(path, plan)) {
        return last_errno();
    }
    struct stat st {};
    if (fstatat(plan.dir.get(), plan.base.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return last_errno();
    }
    return same_inode(st, seen) ? std::error_code() : make_error_code(FileError::Changed);
}

// Learns the directory and the name of the file that fd holds: from the kernel, which opened it,
// by the path it tells, checked to lead to that file still without following a link; where it
// cannot tell, by following the name's links as the kernel did, checked the same way. The
// reason when neither leads to the file.
std::error_code find_own_place(int fd, const char* name, const struct stat& seen, SavePlan& plan) {
    char path[PATH_MAX];
    const ssize_t n = descriptor_path(fd, path, sizeof path);
    std::error_code error;
    if (n > 0 && path[0] == '/') {
        error = is_place_of(path, seen, plan);
    }
    if (n <= 0 || path[0] != '/' || error) {
        error = follow_links(name, path);
        if (!error) {
            error = is_place_of(path, seen, plan);
        }
    }
    if (error) {
        plan.dir.reset();
        return error;
    }
    if (is_link(name)) {
        std::snprintf(plan.through_link.data(), plan.through_link.size(), "%s", path);
    }
    return {};
}

// Errors that mean this user or this file system cannot make the copy, rather than a disk that
// failed: the file is then written in place.
bool cannot_copy(std::error_code error) {
    for (const int value : {EPERM, EACCES, ENOTSUP, EOPNOTSUPP, EINVAL, ENOTTY, E2BIG, ERANGE}) {
        if (error == std::errc(value)) {
            return true;
        }
    }
    return false;
}

// Gives the new file the old one's owner, group, mode, extended attributes and inode flags.
// InPlaceReason::None when it has all of them; the errno value of a failure that is no
// refusal in error.
InPlaceReason give_what_it_was(int from, int to, const struct stat& old, std::error_code& error) {
    struct stat now {};
    if (fstat(to, &now) != 0) {
        error = last_errno();
        return InPlaceReason::None;
    }
    if (((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
         fchown(to, old.st_uid, old.st_gid) != 0) ||
        fchmod(to, old.st_mode & 07777) != 0) {
        error = last_errno();
        return cannot_copy(error) ? InPlaceReason::Owner : InPlaceReason::None;
    }
    error = errno_code(copy_extended_attributes(from, to));
    if (error) {
        return cannot_copy(error) ? InPlaceReason::Attributes : InPlaceReason::None;
    }
    error = errno_code(copy_inode_flags(from, to));
    if (error) {
        return cannot_copy(error) ? InPlaceReason::InodeFlags : InPlaceReason::None;
    }
    // Looked at last, after the owner and an ACL that moves the group bits: the kernel drops,
    // without a word, a set-group-ID bit for a group this user is not in.
    if (fstat(to, &now) != 0) {
        error = last_errno();
        return InPlaceReason::None;
    }
    return (now.st_mode & 07777) == (old.st_mode & 07777) ? InPlaceReason::None
                                                          : InPlaceReason::Owner;
}

void write_in_place(SavePlan& plan, InPlaceReason reason) {
    plan.way = SaveWay::InPlace;
    plan.reason = reason;
    plan.temp.discard();
}

// The way of writing an existing file, opened as plan.file.
std::error_code choose_way(SavePlan& plan, bool own_place) {
    if (plan.seen.st_nlink > 1) {
        write_in_place(plan, InPlaceReason::OtherNames);
        return {};
    }
    if (!own_place) {
        write_in_place(plan, InPlaceReason::NoOwnPlace);
        return {};
    }
    std::error_code error = PendingFile::create_temporary(plan.dir.get(), plan.temp);
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        write_in_place(plan, InPlaceReason::ClosedDirectory);
        return {};
    }
    if (error) {
        return error;
    }
    const InPlaceReason reason =
        give_what_it_was(plan.file.get(), plan.temp.fd(), plan.seen, error);
    if (reason != InPlaceReason::None) {
        write_in_place(plan, reason);
        return {};
    }
    if (error) {
        return error;
    }
    plan.way = SaveWay::Rename;
    return {};
}

// A name that leads to no file: a name that is free, or a link that leads nowhere yet.
std::error_code plan_new_file(const char* name, const FileStamp& loaded, StampCheck check,
                              const FileStamp& asked, SavePlan& plan) {
    if ((check == StampCheck::SameName && loaded.known) ||
        (check == StampCheck::AsAsked && asked.known)) {
        return FileError::Changed; // the file read, or asked about, is gone
    }
    if (is_link(name)) {
        // The kernel follows the link to make the file, refusing where it would refuse anyone
        // (a link another user planted in a sticky directory, under fs.protected_symlinks).
        const int fd =
            open(name, O_RDWR | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, new_file_mode());
        if (fd < 0) {
            return last_errno();
        }
        UniqueFd made(fd);
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            return last_errno();
        }
        if (!S_ISREG(st.st_mode) || st.st_size != 0) {
            return FileError::Changed; // someone else's file appeared there meanwhile
        }
        if (const std::error_code error = find_own_place(fd, name, st, plan)) {
            return error; // where the file was made cannot be learnt, so it cannot be removed
        }
        plan.placeholder = PendingFile::adopt(plan.dir.get(), plan.base.data(), made.release());
    } else if (!open_parent(name, plan)) {
        return last_errno();
    } else {
        plan.name_free = true;
    }
    std::error_code error = PendingFile::create_temporary(plan.dir.get(), plan.temp);
    if (!error && fchmod(plan.temp.fd(), new_file_mode()) != 0) {
        error = last_errno();
    }
    plan.way = SaveWay::Rename;
    return error;
}

} // namespace

std::error_code plan_save(const char* name, const FileStamp& loaded, StampCheck check,
                          const FileStamp& asked, SavePlan& plan) {
    // Looked at as any open would follow the name, its protections too, and nothing of the
    // file touched: a FIFO does not block, a device is not woken.
    UniqueFd path;
    if (!look_at_file(name, plan.seen, path)) {
        return errno == ENOENT ? plan_new_file(name, loaded, check, asked, plan) : last_errno();
    }
    if (S_ISDIR(plan.seen.st_mode)) {
        return errno_code(EISDIR);
    }
    // A file of the kernel's (a link into /proc or /sys) calls itself regular, but a write to it
    // changes the system, not a list.
    if (!S_ISREG(plan.seen.st_mode) || is_kernel_file(path.get())) {
        return FileError::NotRegular;
    }
    plan.exists = true;
    // The owner's write bit stands for the PC's read-only attribute: it is checked even for root,
    // who could otherwise write anything. A file this user may not open to write is read-only too.
    if ((plan.seen.st_mode & S_IWUSR) == 0) {
        return FileError::ReadOnly;
    }
    plan.file.reset(reopen(path, name, plan.seen, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!plan.file) {
        if (errno == EACCES || errno == EPERM) {
            return FileError::ReadOnly;
        }
        return errno == ESTALE ? make_error_code(FileError::Changed) : last_errno();
    }
    // Learnt first: a question about a change names the file the link leads to.
    const bool own_place = !find_own_place(path.get(), name, plan.seen, plan);
    plan.cleared = note_cleared_by_write(plan.file.get());
    if (changed_since_read(file_stamp_of(plan.seen), loaded, check, asked)) {
        return FileError::Changed;
    }
    return choose_way(plan, own_place);
}

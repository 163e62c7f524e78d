#include "files/safe_save.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "files/in_place_save.hpp"
#include "files/list_file.hpp"
#include "files/pending_temp.hpp"
#include "files/write_all.hpp"
#include "files/xattr_copy.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* TEMP_NAME = ".zibedit-XXXXXX";
// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int MAX_LINK_HOPS = 40;

SaveResult failed(SaveStep step, int error) {
    return {error, step};
}

ssize_t posix_write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int posix_reserve(int fd, off_t size) {
    int result = 0;
    do {
        result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
    } while (result != 0 && errno == EINTR);
    return result;
}

int posix_truncate(int fd, off_t size) {
    return ftruncate(fd, size);
}

// The file a save really replaces: the target itself, or the file at the end of its chain of
// symbolic links, even when that file does not exist yet. Each link is read relative to its own
// directory, so every link in the chain stays a link.
bool resolve_target(const char* name, char (&path)[PATH_MAX]) {
    if (std::strlen(name) >= sizeof path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(path, name);
    for (int hops = 0; hops < MAX_LINK_HOPS; ++hops) {
        struct stat st {};
        if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(path, link, sizeof link - 1);
        if (n < 0) {
            return false;
        }
        link[n] = '\0';
        const char* slash = std::strrchr(path, '/');
        const int dir_length =
            (link[0] == '/' || slash == nullptr) ? 0 : static_cast<int>(slash - path + 1);
        char next[PATH_MAX];
        const int written = std::snprintf(next, sizeof next, "%.*s%s", dir_length, path, link);
        if (written < 0 || written >= static_cast<int>(sizeof next)) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::strcpy(path, next);
    }
    errno = ELOOP;
    return false;
}

// The temporary file's name: in the target's own directory, so the rename never crosses disks.
bool temp_name_for(const char* target, char (&temp)[PATH_MAX]) {
    const char* slash = std::strrchr(target, '/');
    const int dir_length = slash == nullptr ? 0 : static_cast<int>(slash - target + 1);
    const int written = std::snprintf(temp, sizeof temp, "%.*s%s", dir_length, target, TEMP_NAME);
    return written >= 0 && written < static_cast<int>(sizeof temp);
}

bool owner_may_write(const struct stat& st, const char* path) {
    // The owner's write bit stands for the PC's read-only attribute: it is checked even for root,
    // who could otherwise write anything.
    if ((st.st_mode & S_IWUSR) == 0) {
        return false;
    }
    return geteuid() == 0 || access(path, W_OK) == 0;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

void sync_directory_of(const char* path) {
    const char* slash = std::strrchr(path, '/');
    char dir[PATH_MAX] = ".";
    if (slash != nullptr) {
        std::snprintf(dir, sizeof dir, "%.*s", slash == path ? 1 : static_cast<int>(slash - path),
                      path);
    }
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd); // the rename is done; a directory that cannot sync still holds the new file
        close(fd);
    }
}

// Whether the file is no longer the one that was read, so that writing it would undo someone
// else's work.
bool changed_since_read(const struct stat* st, const FileStamp& loaded, StampCheck check) {
    if (!loaded.known || check == StampCheck::None) {
        return false;
    }
    if (st == nullptr) {
        return check == StampCheck::SameName; // removed since
    }
    const FileStamp now = file_stamp_of(*st);
    if (check == StampCheck::IfLoadedIt && !now.same_file(loaded)) {
        return false;
    }
    return now != loaded;
}

// The temporary file gets the old file's owner, group, mode and extended attributes; false when
// one of them cannot be given, as the owner and group cannot by a user who is not root.
bool give_what_it_was(int fd, const char* target, const struct stat& old) {
    struct stat now {};
    if (fstat(fd, &now) != 0) {
        return false;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    return fchmod(fd, old.st_mode & 07777) == 0 && copy_xattrs(target, fd);
}

// The list to a new file renamed over the target. in_place is set, with nothing written, when the
// new file could not be given what the old one was, or not be made in its directory at all.
SaveResult save_by_rename(const char* target, const struct stat* old, const char* text,
                          std::size_t size, bool& in_place) {
    char temp[PATH_MAX];
    if (!temp_name_for(target, temp)) {
        return failed(SaveStep::Create, ENAMETOOLONG);
    }
    const int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        in_place = old != nullptr && (error == EACCES || error == EPERM);
        return failed(SaveStep::Create, error);
    }
    note_pending_temp(temp);
    const SaveCalls& calls = save_calls();
    if (old != nullptr && !give_what_it_was(fd, target, *old)) {
        close(fd);
        unlink(temp);
        forget_pending_temp();
        in_place = true;
        return failed(SaveStep::Create, EPERM);
    }
    SaveResult result{FILE_OK, SaveStep::Write};
    if ((old == nullptr && fchmod(fd, new_file_mode()) != 0) ||
        !write_all(calls.write, fd, text, size)) {
        result = failed(SaveStep::Write, errno);
    } else if (calls.fsync(fd) != 0) {
        result = failed(SaveStep::Sync, errno);
    }
    if (calls.close(fd) != 0 && result.ok()) {
        result = failed(SaveStep::Close, errno);
    }
    if (result.ok() && calls.rename(temp, target) != 0) {
        result = failed(SaveStep::Rename, errno);
    }
    if (!result.ok()) {
        unlink(temp);
    }
    forget_pending_temp();
    if (!result.ok()) {
        return result;
    }
    sync_directory_of(target);
    return result;
}

} // namespace

SaveCalls& save_calls() {
    static SaveCalls calls{posix_write, ::fsync, ::close, ::rename, posix_reserve, posix_truncate};
    return calls;
}

SaveResult save_list_file(const char* name, LineTable& table, FileStamp& loaded, StampCheck check) {
    char target[PATH_MAX];
    if (!resolve_target(name, target)) {
        return failed(SaveStep::Resolve, errno);
    }
    struct stat st {};
    const bool exists = stat(target, &st) == 0;
    if (!exists && errno != ENOENT) {
        return failed(SaveStep::Inspect, errno);
    }
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            return failed(SaveStep::Inspect, EISDIR);
        }
        if (!S_ISREG(st.st_mode)) {
            return failed(SaveStep::Inspect, FILE_NOT_REGULAR);
        }
        if (!owner_may_write(st, target)) {
            return failed(SaveStep::Inspect, FILE_READ_ONLY);
        }
    }
    if (changed_since_read(exists ? &st : nullptr, loaded, check)) {
        return failed(SaveStep::Inspect, FILE_CHANGED);
    }
    const bool writes_loaded =
        check == StampCheck::SameName || (exists && file_stamp_of(st).same_file(loaded));

    // The list in memory first: both ways of writing need its length before they start.
    DosTextWriter text(-1, save_calls().write);
    write_list_file(table, text);
    static_assert(LIST_TEXT_MAX <= DosTextWriter::BLOCK_SIZE, "a list is put in one block");

    SaveResult result{FILE_OK, SaveStep::Write};
    bool in_place = exists && st.st_nlink > 1; // a new file would take only one of its names
    if (!in_place) {
        result = save_by_rename(target, exists ? &st : nullptr, text.pending(), text.pending_size(),
                                in_place);
    }
    if (in_place) {
        result = save_in_place(target, st, text.pending(), text.pending_size());
    }
    struct stat now {};
    if (loaded.known && writes_loaded && (result.ok() || result.written) &&
        stat(target, &now) == 0) {
        loaded = file_stamp_of(now); // our own write is no change by someone else
    }
    return result;
}

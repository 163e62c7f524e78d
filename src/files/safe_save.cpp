#include "files/safe_save.hpp"

#include "files/file_error.hpp"
#include "files/list_file.hpp"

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

} // namespace

SaveCalls& save_calls() {
    static SaveCalls calls{posix_write, ::fsync, ::close, ::rename};
    return calls;
}

SaveResult save_list_file(const char* name, LineTable& table) {
    char target[PATH_MAX];
    if (!resolve_target(name, target)) {
        return failed(SaveStep::Resolve, errno);
    }
    struct stat st {};
    mode_t mode = new_file_mode();
    bool exists = false;
    if (stat(target, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return failed(SaveStep::Inspect, EISDIR);
        }
        if (!S_ISREG(st.st_mode)) {
            return failed(SaveStep::Inspect, FILE_NOT_REGULAR);
        }
        if (!owner_may_write(st, target)) {
            return failed(SaveStep::Inspect, FILE_READ_ONLY);
        }
        mode = st.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        return failed(SaveStep::Inspect, errno);
    }

    char temp[PATH_MAX];
    if (!temp_name_for(target, temp)) {
        return failed(SaveStep::Create, ENAMETOOLONG);
    }
    const int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0) {
        return failed(SaveStep::Create, errno);
    }
    const SaveCalls& calls = save_calls();
    if (exists && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Keep the group where we may; failing that the file is the saver's, like any new file.
        const int group_kept = fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        static_cast<void>(group_kept);
    }
    DosTextWriter out(fd, calls.write);
    write_list_file(table, out);
    SaveResult result{FILE_OK, SaveStep::Write};
    if (fchmod(fd, mode) != 0 || !out.flush()) {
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
        return result;
    }
    sync_directory_of(target);
    return result;
}

/*
 * Turns the current directory into a map from entry name to state, in one pass over readdir. lstat
 * decides the kind, so a link is recorded as itself, and only then are a regular file's bytes or a
 * link's target fetched. A directory that cannot be listed or a file that cannot be opened throws,
 * while an entry lstat fails on is left out.
 */
#include "random/disk_snapshot.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string file_bytes(const char* name) {
    const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error(std::string("cannot read ") + name);
    }
    std::string out;
    char block[4096];
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) {
        out.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

} // namespace

DiskSnapshot snapshot_directory() {
    DiskSnapshot out;
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        throw std::runtime_error("cannot list the directory");
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st {};
        if (lstat(entry->d_name, &st) != 0) {
            continue;
        }
        EntryState state;
        // Keeps the set-id and sticky bits with the nine permission bits; the file type is masked
        // off, since kind carries it.
        state.mode = st.st_mode & 07777;
        state.inode = st.st_ino;
        state.links = st.st_nlink;
        if (S_ISREG(st.st_mode)) {
            state.kind = 'f';
            state.contents = file_bytes(entry->d_name);
        } else if (S_ISDIR(st.st_mode)) {
            state.kind = 'd';
        } else if (S_ISLNK(st.st_mode)) {
            state.kind = 'l';
            char target[4096];
            const ssize_t n = readlink(entry->d_name, target, sizeof target);
            // readlink adds no terminating zero, so the length comes from n; a failed call leaves
            // the contents empty.
            state.contents.assign(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (S_ISFIFO(st.st_mode)) {
            state.kind = 'p';
        }
        out.emplace(name, state);
    }
    closedir(dir);
    return out;
}

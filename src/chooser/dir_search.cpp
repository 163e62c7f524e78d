#include "chooser/dir_search.hpp"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

bool matches_pattern(const char* pattern, const char* name) {
    // Only "*.EXT" patterns are used; anything else matches nothing rather than everything.
    if (std::strncmp(pattern, "*.", 2) != 0) {
        return false;
    }
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && strcasecmp(dot + 1, pattern + 2) == 0;
}

DirSearch::DirSearch(const char* directory, const char* pattern)
    : dir_(opendir(directory)), pattern_(pattern) {}

DirSearch::~DirSearch() {
    if (dir_ != nullptr) {
        closedir(dir_);
    }
}

const char* DirSearch::next() {
    if (dir_ == nullptr) {
        return nullptr;
    }
    while (const dirent* entry = readdir(dir_)) {
        if (!matches_pattern(pattern_, entry->d_name)) {
            continue;
        }
        if (entry->d_type == DT_REG) {
            return entry->d_name;
        }
        if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        // stat, never open: it follows a link to see what it leads to without touching a FIFO.
        struct stat st {};
        if (fstatat(dirfd(dir_), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            return entry->d_name;
        }
    }
    return nullptr;
}

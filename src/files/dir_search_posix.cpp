#include "files/dir_search.hpp"

#include <dirent.h>
#include <sys/stat.h>

const char* DirSearch::next() {
    unsigned char type = DT_UNKNOWN;
    while (const char* name = entries_.next(type)) {
        if (!matches(name)) {
            continue;
        }
        if (type == DT_REG) {
            return name;
        }
        if (type != DT_LNK && type != DT_UNKNOWN) {
            continue;
        }
        // stat, never open: it follows a link to see what it leads to without touching a FIFO.
        struct stat st {};
        if (fstatat(entries_.fd(), name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            return name;
        }
    }
    return nullptr;
}

/*
 * Judges by device and inode rather than by spelling, and resolves the path only for links.
 */
#include "save/other_file.hpp"

#include "files/file_stamp_of.hpp"

#include <cstdlib>
#include <sys/stat.h>

bool names_another_file(const char* name, const FileStamp& loaded,
                        std::array<char, PATH_MAX>& through_link) {
    through_link[0] = '\0';
    struct stat st {};
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (loaded.known && file_stamp_of(st).same_file(loaded)) {
        return false;
    }
    // A failed realpath may leave part of a path, so the buffer is emptied; the answer stays true.
    struct stat own {};
    if (lstat(name, &own) == 0 && S_ISLNK(own.st_mode) &&
        realpath(name, through_link.data()) == nullptr) {
        through_link[0] = '\0';
    }
    return true;
}

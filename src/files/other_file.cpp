/*
 * Looks the name up with stat; without a known loaded stamp, any existing regular file counts as
 * another.
 */
#include "files/other_file.hpp"

#include "files/file_stamp_of.hpp"

#include <sys/stat.h>

bool names_another_file(const char* name, const FileStamp& loaded) {
    struct stat st {};
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return !(loaded.known && file_stamp_of(st).same_file(loaded));
}

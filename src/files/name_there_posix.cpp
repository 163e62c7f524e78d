/*
 * Asks lstat, so any failure, not only absence, reads as not there.
 */
#include "files/name_there.hpp"

#include <sys/stat.h>

bool name_there(const char* path) {
    struct stat st {};
    return lstat(path, &st) == 0;
}

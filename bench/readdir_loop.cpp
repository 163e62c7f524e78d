#include "readdir_loop.hpp"

#include <dirent.h>

std::size_t readdir_loop(const char* directory) {
    DIR* dir = opendir(directory);
    if (dir == nullptr) {
        return 0;
    }
    std::size_t entries = 0;
    while (readdir(dir) != nullptr) {
        ++entries;
    }
    closedir(dir);
    return entries;
}

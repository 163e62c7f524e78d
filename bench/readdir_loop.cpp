/*
 * Counts a directory's entries with bare readdir calls, and times that count on a steady clock.
 */
#include "readdir_loop.hpp"

#include "bench.hpp"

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

double timed_readdir_loop_ms(const char* directory, std::size_t& entries) {
    const Clock::time_point from = Clock::now();
    // The time taken includes opening and closing the directory, not just the reads.
    entries = readdir_loop(directory);
    return ms_between(from, Clock::now());
}

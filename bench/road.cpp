/*
 * Lays out the ROAD_FILES in a new directory before a run, and afterwards judges from their bytes
 * alone whether the run saved.
 */
#include "road.hpp"

#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

std::string file_text(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, got);
        }
        std::fclose(f);
    }
    return text;
}

} // namespace

void make_road_directory(const std::string& directory) {
    // An existing directory fails here too, so each run needs a fresh path.
    if (mkdir(directory.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + directory);
    }
    for (const RoadFile& file : ROAD_FILES) {
        const std::string path = directory + "/" + file.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fputs(file.bytes, f) < 0 || std::fclose(f) != 0) {
            throw std::runtime_error("cannot write " + path);
        }
    }
}

bool road_saved(const std::string& directory) {
    int saved = 0;
    int kept = 0;
    for (const RoadFile& file : ROAD_FILES) {
        const std::string text = file_text(directory + "/" + file.name);
        saved += text == ROAD_SAVED ? 1 : 0;
        kept += text == file.bytes ? 1 : 0;
    }
    // A file with any other content, or one that cannot be opened and so reads as empty, is
    // compared like the rest and normally counts in neither total.
    return saved == 1 && kept == 1;
}

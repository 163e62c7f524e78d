/*
 * Judges names by extension alone, for telling a file's kind and for the directory walk, where
 * next() puts entries through matches().
 */
#include "files/dir_search.hpp"

#include "sys/path_separator.hpp"

#include <cstring>
#include <strings.h>

bool matches_pattern(const char* pattern, const char* name) {
    // Only "*.EXT" patterns are used; anything else matches nothing rather than everything.
    if (std::strncmp(pattern, "*.", 2) != 0) {
        return false;
    }
    const char* dot = std::strrchr(name, '.');
    // The last dot decides: "A.B.XJB" fits "*.XJB", and a name without a dot fits nothing.
    return dot != nullptr && strcasecmp(dot + 1, pattern + 2) == 0;
}

FileKind kind_of_name(const char* name) {
    for (const FileKind kind : FILE_KINDS) {
        if (matches_pattern(kind_pattern(kind), name)) {
            return kind;
        }
    }
    return KIND_NONE;
}

FileKind kind_of_path(const char* path) {
    const char* slash = last_path_separator(path);
    return kind_of_name(slash != nullptr ? slash + 1 : path);
}

// patterns_ views this object's own single_pattern_, so a copy would point into the first search;
// the pattern's text must outlive the search.
DirSearch::DirSearch(const char* directory, const char* pattern)
    : entries_(directory), single_pattern_(pattern), patterns_(&single_pattern_, 1) {}

DirSearch::DirSearch(const char* directory, std::span<const char* const> patterns)
    : entries_(directory), patterns_(patterns) {}

bool DirSearch::matches(const char* name) const {
    for (const char* pattern : patterns_) {
        if (matches_pattern(pattern, name)) {
            return true;
        }
    }
    return false;
}

DirSearch::~DirSearch() = default;

/*
 * Finds an entry whose name differs from a typed one only in ASCII letter case. find_name_case
 * first asks name_there about the path as given, and scans the directory only when that fails.
 * During the scan stored takes the first match's name, and goes back to the given path when a
 * second match turns up.
 */
#include "files/name_case.hpp"

#include "files/name_there.hpp"
#include "sys/dir_entries.hpp"
#include "sys/path_separator.hpp"

#include <cstring>

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of path's directory part, its trailing slash included; 0 for a bare name.
std::size_t directory_length(const char* path) {
    const char* slash = last_path_separator(path);
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

bool copy_into(const char* text, PathBuffer& out) {
    const std::size_t n = std::strlen(text);
    if (n >= out.size()) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out.data(), text, n + 1);
    return true;
}

} // namespace

bool same_but_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (ascii_lower(*a) != ascii_lower(*b)) {
            return false;
        }
    }
    // The loop stops at the shorter name's end, so "ab" and "ABC" compare '\0' with 'C' here and
    // differ.
    return *a == *b;
}

bool join_beside(const char* path, const char* name, PathBuffer& out) {
    const std::size_t dir = directory_length(path);
    const std::size_t n = std::strlen(name);
    // At equality there would be no room for the terminating zero.
    if (dir + n >= out.size()) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out.data(), path, dir);
    std::memcpy(out.data() + dir, name, n + 1);
    return true;
}

NameCase find_name_case(const char* path, PathBuffer& stored) {
    copy_into(path, stored);
    if (name_there(path)) {
        return NameCase::Exact;
    }
    const std::size_t dir = directory_length(path);
    const char* last = path + dir;
    if (*last == '\0' || dir >= stored.size()) {
        return NameCase::Missing;
    }
    // The directory part alone: "/" for a name at the root, "." for a bare name.
    PathBuffer directory{};
    if (dir == 0) {
        directory[0] = '.';
    } else {
        // The zeroed buffer ends the copy: "/a/b" has dir 3 and gives "/a".
        std::memcpy(directory.data(), path, dir == 1 ? 1 : dir - 1);
    }
    DirEntries entries(directory.data());
    std::size_t found = 0;
    unsigned char type = 0;
    while (const char* name = entries.next(type)) {
        if (!same_but_case(name, last)) {
            continue;
        }
        // Only the first match is joined, but the scan goes on, since a second one makes the
        // answer Several.
        if (++found == 1 && !join_beside(path, name, stored)) {
            copy_into(path, stored);
            return NameCase::Missing;
        }
    }
    if (found == 0) {
        return NameCase::Missing;
    }
    if (found > 1) {
        copy_into(path, stored);
        return NameCase::Several;
    }
    return NameCase::OtherCase;
}

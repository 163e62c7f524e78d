/*
 * Asks getcwd afresh on each call and compares paths byte for byte, without resolving links or
 * dots.
 */
#include "files/current_directory.hpp"

#include <cstring>
#include <unistd.h>

const char* current_directory(PathBuffer& out) {
    return getcwd(out.data(), out.size()) != nullptr ? out.data() : nullptr;
}

bool has_directory_part(const char* name) {
    return std::strchr(name, '/') != nullptr;
}

const char* below_current_directory(const char* path) {
    static PathBuffer cwd;
    if (current_directory(cwd) == nullptr) {
        return path;
    }
    const std::size_t n = std::strlen(cwd.data());
    // The '/' test keeps /a/bc from passing as below /a/b.
    return std::strncmp(path, cwd.data(), n) == 0 && path[n] == '/' ? path + n + 1 : path;
}

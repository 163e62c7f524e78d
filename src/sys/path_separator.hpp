// Where a path's last part begins: after its last separator, '/' on every system and on Windows
// '\' as well.
#pragma once

#include <cstring>

// The path's last separator, or nullptr for a bare name.
inline const char* last_path_separator(const char* path) {
#ifdef _WIN32
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    return slash == nullptr || (backslash != nullptr && backslash > slash) ? backslash : slash;
#else
    return std::strrchr(path, '/');
#endif
}

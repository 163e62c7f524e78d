/*
 * Fetches the directory as UTF-16 and hands it on as UTF-8, so the buffer must hold its UTF-8
 * bytes and a null. The prefix test turns both sides back to UTF-16 for a caseless comparison.
 */
#include "files/current_directory.hpp"

#include "sys/wide_text.hpp"

#include <cstring>
#include <string>
#include <windows.h>

const char* current_directory(PathBuffer& out) {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return nullptr;
    }
    std::wstring wide(size, L'\0');
    // The first call's size counts the terminating null and this length does not, so length >=
    // size means the directory changed to a longer one in between.
    const DWORD length = GetCurrentDirectoryW(size, wide.data());
    if (length == 0 || length >= size) {
        return nullptr;
    }
    wide.resize(length);
    const std::string path = utf8_from_utf16(wide);
    if (path.empty() || path.size() >= out.size()) {
        return nullptr;
    }
    std::memcpy(out.data(), path.c_str(), path.size() + 1);
    return out.data();
}

bool has_directory_part(const char* name) {
    const bool drive = name[0] != '\0' && name[1] == ':';
    return drive || std::strpbrk(name, "/\\") != nullptr;
}

// Windows ignores the case of a path's letters, and takes either separator.
const char* below_current_directory(const char* path) {
    static PathBuffer cwd;
    if (current_directory(cwd) == nullptr) {
        return path;
    }
    std::size_t n = std::strlen(cwd.data());
    if (n > 0 && (cwd[n - 1] == '\\' || cwd[n - 1] == '/')) {
        --n; // a drive's root, "C:\"
    }
    // The length test comes first, so path[n] is read only inside the string; the directory itself
    // comes back whole.
    if (std::strlen(path) <= n + 1 || (path[n] != '\\' && path[n] != '/')) {
        return path;
    }
    const std::wstring head = utf16_from_utf8({path, n});
    const std::wstring dir = utf16_from_utf8({cwd.data(), n});
    const bool same = CompareStringOrdinal(head.c_str(), static_cast<int>(head.size()), dir.c_str(),
                                           static_cast<int>(dir.size()), TRUE) == CSTR_EQUAL;
    return same ? path + n + 1 : path;
}

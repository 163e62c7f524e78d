#include "files/name_there.hpp"

#include "sys/wide_text.hpp"

#include <windows.h>

// The attributes of a link are its own, as lstat's; the file system's own rule on case holds, so
// on a volume that ignores case (most) any case of the name is there.
bool name_there(const char* path) {
    return GetFileAttributesW(utf16_from_utf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

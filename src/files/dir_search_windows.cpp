#include "files/dir_search.hpp"

namespace {

// The DOS attributes an entry the search never yields has one of: a directory, a system file, a
// volume label, a device. Read-only and hidden files are ordinary files and are listed.
constexpr unsigned char NEVER_LISTED = 0x10 | 0x04 | 0x08 | 0x40;

} // namespace

// The listing tells each entry's attributes, so nothing is looked up or opened: a symbolic link
// to a file is listed as the file, and one that leads nowhere is told of when it is loaded.
const char* DirSearch::next() {
    unsigned char attributes = 0;
    while (const char* name = entries_.next(attributes)) {
        if ((attributes & NEVER_LISTED) == 0 && matches(name)) {
            return name;
        }
    }
    return nullptr;
}

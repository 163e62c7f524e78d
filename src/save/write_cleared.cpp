/*
 * Notes a file's permission bits and capability through an open descriptor, and later restores
 * whichever of them differs. The note has to be taken before the write, since the restoring call
 * compares the file's present state with it.
 */
#include "save/write_cleared.hpp"

#include "files/file_error.hpp"
#include "sys/platform.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Keeps the twelve permission bits and drops the file type: 0104755 becomes 04755.
constexpr mode_t MODE_BITS = 07777;

} // namespace

ClearedByWrite note_cleared_by_write(int fd) {
    ClearedByWrite noted;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        noted.mode = st.st_mode & MODE_BITS;
    }
    noted.capability_size = file_capability(fd, noted.capability.data(), noted.capability.size());
    return noted;
}

std::error_code put_back_cleared_by_write(int fd, const ClearedByWrite& noted) {
    if (noted.capability_size > 0) {
        std::array<char, 64> now{};
        const std::size_t size = file_capability(fd, now.data(), now.size());
        // Sizes are compared first, so memcmp runs only on equal lengths. A capability still in
        // place is not set again.
        if ((size != noted.capability_size ||
             std::memcmp(now.data(), noted.capability.data(), noted.capability_size) != 0) &&
            set_file_capability(fd, noted.capability.data(), noted.capability_size) != 0) {
            return last_errno();
        }
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return last_errno();
    }
    if ((st.st_mode & MODE_BITS) == noted.mode) {
        return {};
    }
    // The kernel drops a set-group-ID bit it will not let this user set, without a word.
    if (fchmod(fd, noted.mode) != 0 || fstat(fd, &st) != 0) {
        return last_errno();
    }
    // fchmod can succeed without setting every bit, so the mode read back decides.
    return (st.st_mode & MODE_BITS) == noted.mode ? std::error_code() : errno_code(EPERM);
}

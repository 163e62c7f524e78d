/*
 * Makes one open file's extended attributes match another's in two passes: it copies each name the
 * source lists, then removes from the target the names that list lacks. The source's list stays in
 * its static buffer through both passes. All calls share the buffers, so two calls must not
 * overlap. A failure returns at once and leaves the changes made so far.
 */
#include "save/xattr_copy.hpp"

#include "files/file_error.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <linux/limits.h>
#include <string_view>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The kernel's own limits for a list of names and for one value. Static: no heap once running.
std::array<char, XATTR_LIST_MAX> from_names;
std::array<char, XATTR_LIST_MAX> to_names;
std::array<char, XATTR_SIZE_MAX> value;

// Whether the zero-separated list holds name.
bool listed(const char* names, std::size_t length, std::string_view name) {
    // Steps over a name and its zero byte: for the names "a" and "bc", length 5, i goes 0, 2, 5.
    for (std::size_t i = 0; i < length; i += std::strlen(names + i) + 1) {
        if (name == names + i) {
            return true;
        }
    }
    return false;
}

} // namespace

std::error_code copy_xattrs(int from_fd, int to_fd) {
    ssize_t from_length = flistxattr(from_fd, from_names.data(), from_names.size());
    if (from_length < 0) {
        if (errno != ENOTSUP) {
            return last_errno();
        }
        from_length = 0; // a file system without them: the file has none to lose
    }
    const auto from_size = static_cast<std::size_t>(from_length);
    for (std::size_t i = 0; i < from_size; i += std::strlen(from_names.data() + i) + 1) {
        const char* name = from_names.data() + i;
        const ssize_t size = fgetxattr(from_fd, name, value.data(), value.size());
        if (size < 0 ||
            fsetxattr(to_fd, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
            return last_errno();
        }
    }
    const ssize_t to_length = flistxattr(to_fd, to_names.data(), to_names.size());
    if (to_length < 0) {
        // A target without attribute support is no error when the source had nothing to copy.
        return errno == ENOTSUP && from_size == 0 ? std::error_code() : last_errno();
    }
    const auto to_size = static_cast<std::size_t>(to_length);
    for (std::size_t i = 0; i < to_size; i += std::strlen(to_names.data() + i) + 1) {
        const char* name = to_names.data() + i;
        // The loop walks the list as read above, so a removal does not shift the names still to
        // come.
        if (!listed(from_names.data(), from_size, name) && fremovexattr(to_fd, name) != 0) {
            return last_errno();
        }
    }
    return {};
}

#include "files/in_place_save.hpp"

#include "files/file_error.hpp"
#include "files/write_all.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Static, since no heap is used once the program runs; only the pages a save touches are used.
std::array<char, OLD_TEXT_KEPT_MAX> old_text;

SaveResult failed(SaveStep step, int error) {
    return {error, step};
}

bool read_all_at_start(int fd, char* to, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, to + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                errno = EIO; // the file grew shorter while it was read
            }
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool write_at_start(const SaveCalls& calls, int fd, const char* data, std::size_t size) {
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    return write_all(calls.write, fd, data, size);
}

// Writes the kept old bytes back and gives the file its old length. Impossible when only a part
// was kept and the file has already been cut below its old length.
bool put_back(const SaveCalls& calls, int fd, std::size_t kept, std::size_t old_size) {
    struct stat now {};
    if (kept < old_size &&
        (fstat(fd, &now) != 0 || static_cast<std::size_t>(now.st_size) < old_size)) {
        return false;
    }
    return write_at_start(calls, fd, old_text.data(), kept) &&
           calls.truncate(fd, static_cast<off_t>(old_size)) == 0 && calls.fsync(fd) == 0;
}

} // namespace

SaveResult save_in_place(const char* path, const struct stat& seen, const char* text,
                         std::size_t size) {
    const SaveCalls& calls = save_calls();
    // O_NONBLOCK and O_NOFOLLOW: should something else have been put in the file's place since
    // it was looked at, the open neither waits on it nor follows it.
    const int fd = open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failed(SaveStep::Open, errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return failed(SaveStep::Open, error);
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        close(fd);
        return failed(SaveStep::Open, FILE_CHANGED);
    }
    const auto old_size = static_cast<std::size_t>(st.st_size);
    const std::size_t kept = old_size <= OLD_TEXT_KEPT_MAX ? old_size : std::min(size, old_size);
    if (!read_all_at_start(fd, old_text.data(), kept)) {
        const int error = errno;
        close(fd);
        return failed(SaveStep::Read, error);
    }
    // A full disk is found here, before a byte of the file has changed.
    if (size > 0 && calls.reserve(fd, static_cast<off_t>(size)) != 0) {
        const int error = errno;
        if (error != EOPNOTSUPP || size > old_size) {
            close(fd);
            return failed(SaveStep::Reserve, error);
        }
        // No reservation, but the text fits in the room the old one takes.
    }

    SaveResult result{FILE_OK, SaveStep::Write};
    if (!write_at_start(calls, fd, text, size)) {
        result = failed(SaveStep::Write, errno);
    } else if (calls.fsync(fd) != 0) {
        result = failed(SaveStep::Sync, errno);
    } else if (size < old_size && calls.truncate(fd, static_cast<off_t>(size)) != 0) {
        result = failed(SaveStep::Truncate, errno);
    } else if (size < old_size && calls.fsync(fd) != 0) {
        result = failed(SaveStep::Sync, errno);
    }
    if (!result.ok()) {
        result.written = true;
        result.restored = put_back(calls, fd, kept, old_size);
    }
    // Everything is on the disk by now, or put back: a failing close loses nothing.
    calls.close(fd);
    return result;
}

#include "save/in_place_save.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "save/write_all.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Static, since no heap is used once the program runs; only the pages a save touches are used.
std::array<char, OLD_TEXT_KEPT_MAX> old_text;
std::array<char, 4096> compare_block;

std::error_code read_all_at(int fd, char* to, std::size_t size, off_t at) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, to + done, size - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0 ? errno_code(EIO) : last_errno(); // EIO: it grew shorter meanwhile
        }
        done += static_cast<std::size_t>(got);
    }
    return {};
}

std::error_code write_at(const SaveCalls& calls, int fd, std::size_t at, const char* data,
                         std::size_t size, std::size_t* done) {
    if (lseek(fd, static_cast<off_t>(at), SEEK_SET) != static_cast<off_t>(at)) {
        *done = 0;
        return last_errno();
    }
    return write_all(calls.write, fd, data, size, done);
}

// What a failed write changed: the bytes of the old text written over, whether the file was
// made longer or cut shorter.
struct Changes {
    std::size_t head = 0; // bytes from the start written over
    bool grown = false;
    bool cut = false;
    bool any() const { return head > 0 || grown || cut; }
};

// Whether the file is byte for byte its old text: its old length, and the kept part the same.
bool holds_old_text(int fd, std::size_t kept, std::size_t old_size) {
    struct stat now {};
    if (fstat(fd, &now) != 0 || static_cast<std::size_t>(now.st_size) != old_size) {
        return false;
    }
    for (std::size_t at = 0; at < kept; at += compare_block.size()) {
        const std::size_t n = std::min(compare_block.size(), kept - at);
        if (read_all_at(fd, compare_block.data(), n, static_cast<off_t>(at)) ||
            std::memcmp(compare_block.data(), old_text.data() + at, n) != 0) {
            return false;
        }
    }
    return true;
}

// Puts back what the failed write changed, and says whether the file is its old text again.
// Only the changed part is written, so a limit that stopped the write (a file-size limit, a full
// disk) is not met again by bytes that never changed.
bool put_back(const SaveCalls& calls, int fd, const Changes& changed, std::size_t kept,
              std::size_t old_size) {
    // After a cut, all of it: the cut took the end of the old text.
    const std::size_t head = changed.cut ? old_size : std::min(changed.head, old_size);
    std::size_t done = 0;
    if (head > 0 && head <= kept) {
        write_at(calls, fd, 0, old_text.data(), head, &done);
    }
    struct stat now {};
    if (fstat(fd, &now) == 0 && static_cast<std::size_t>(now.st_size) > old_size) {
        calls.truncate(fd, static_cast<off_t>(old_size));
    }
    calls.fsync(fd);
    return holds_old_text(fd, kept, old_size);
}

// FileError::Changed when the file is no longer as the plan found it: in every part of its stamp,
// or, after the reservation, which moves its times, in its size; or when its name no longer
// leads to it (replaced, by a symbolic link too), where the plan learnt the name.
std::error_code still_as_planned(const SavePlan& plan, bool size_only) {
    struct stat now {};
    if (fstat(plan.file.get(), &now) != 0) {
        return last_errno();
    }
    const struct stat& seen = plan.seen;
    bool same = size_only ? now.st_size == seen.st_size : file_stamp_of(now) == file_stamp_of(seen);
    struct stat named {};
    if (same && plan.dir) {
        same = fstatat(plan.dir.get(), plan.base.data(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               named.st_dev == now.st_dev && named.st_ino == now.st_ino;
    }
    return same ? std::error_code() : make_error_code(FileError::Changed);
}

} // namespace

SaveResult save_in_place(SavePlan& plan, const char* text, std::size_t size, SaveResult result) {
    const SaveCalls& calls = save_calls();
    const int fd = plan.file.get();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const auto old_size = static_cast<std::size_t>(plan.seen.st_size);
    const std::size_t kept = old_size <= OLD_TEXT_KEPT_MAX ? old_size : std::min(size, old_size);
    if ((result.error = read_all_at(fd, old_text.data(), kept, 0))) {
        return result;
    }
    // The last look before the file is touched: a change since the plan is someone else's. (The
    // reservation below moves the change time itself.)
    if ((result.error = still_as_planned(plan, false))) {
        return result;
    }
    // A full disk is found here, before a byte of the file has changed.
    bool reserved = true;
    if (size > 0 && calls.reserve(fd, static_cast<off_t>(size)) != 0) {
        if (errno != EOPNOTSUPP) {
            result.error = last_errno();
            return result;
        }
        reserved = false; // the text fits in the old room, or takes the rest first, below
    }

    if (reserved && (result.error = still_as_planned(plan, true))) {
        return result;
    }

    Changes changed;
    std::size_t done = 0;
    std::size_t head_size = size;
    if (!reserved && size > old_size) {
        // The part past the old end first: it takes the room the file system would not reserve,
        // and a disk without it refuses the save with the old text still whole.
        result.error = write_at(calls, fd, old_size, text + old_size, size - old_size, &done);
        changed.grown = done > 0;
        head_size = old_size;
    }
    if (!result.error) {
        result.error = write_at(calls, fd, 0, text, head_size, &done);
        changed.head = done;
        changed.grown = changed.grown || done > old_size;
    }
    if (!result.error && calls.fsync(fd) != 0) {
        result.error = last_errno();
    }
    if (!result.error && size < old_size) {
        if (calls.truncate(fd, static_cast<off_t>(size)) != 0) {
            result.error = last_errno();
        } else {
            changed.cut = true;
            if (calls.fsync(fd) != 0) {
                result.error = last_errno();
            }
        }
    }
    if (result.error) {
        result.written = changed.any();
        if (result.written) {
            // A file larger than what was kept cannot get back what the cut took.
            result.restored =
                (!changed.cut || kept == old_size) && put_back(calls, fd, changed, kept, old_size);
        }
    }
    plan.after_known = fstat(fd, &plan.after) == 0;
    // Everything is on the disk by now, or put back: a failing close loses nothing.
    calls.close(plan.file.release());
    return result;
}

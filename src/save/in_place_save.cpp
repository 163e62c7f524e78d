#include "save/in_place_save.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"
#include "files/list_file.hpp"
#include "save/save_calls.hpp"
#include "sys/io_loops.hpp"
#include "sys/platform.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Ctrl-Z: every reading of the list, this program's and the backup program's, ends at it. Put
// straight after a new text shorter than the old one, in the same write, it hides the old end
// until the cut takes it away, so a program stopped in between leaves a file that reads as the
// new list.
constexpr char END_MARK = '\x1a';

// Beyond the blocks themselves, what a file system that copies on write needs for its own records
// of them (checksums, extent items, the tree nodes that change), which its free count does not
// show.
constexpr std::uint64_t COPY_ON_WRITE_MARGIN = std::uint64_t{1} << 20;

// Static, since no heap is used once the program runs; only the pages a save touches are used.
std::array<char, OLD_TEXT_KEPT_MAX> old_text;
std::array<char, LIST_TEXT_MAX + 1> marked_text; // the new text and its end mark
std::array<char, 4096> compare_block;

std::error_code read_all_at(int fd, char* to, std::size_t size, off_t at) {
    const TransferDone done = read_full(fd, to, size, at);
    if (done.error != 0) {
        return errno_code(done.error);
    }
    return done.bytes < size ? errno_code(EIO) : std::error_code(); // EIO: it grew shorter
}

std::error_code write_at(const SaveCalls& calls, int fd, std::size_t at, const char* data,
                         std::size_t size, std::size_t* done) {
    if (lseek(fd, static_cast<off_t>(at), SEEK_SET) != static_cast<off_t>(at)) {
        *done = 0;
        return last_errno();
    }
    const TransferDone wrote = write_all(fd, data, size, calls.write);
    *done = wrote.bytes;
    return wrote.error != 0 ? errno_code(wrote.error) : std::error_code();
}

// What a failed write changed: the bytes of the old text written over, whether the file was
// made longer or cut shorter.
struct Changes {
    std::size_t head = 0; // bytes from the start that may differ from the old text
    bool grown = false;
    bool cut = false;
    bool any() const { return head > 0 || grown || cut; }
};

// Whether the file is byte for byte the size bytes of text.
bool holds_text(int fd, const char* text, std::size_t size, std::size_t compared) {
    struct stat now {};
    if (fstat(fd, &now) != 0 || static_cast<std::size_t>(now.st_size) != size) {
        return false;
    }
    for (std::size_t at = 0; at < compared; at += compare_block.size()) {
        const std::size_t n = std::min(compare_block.size(), compared - at);
        if (read_all_at(fd, compare_block.data(), n, static_cast<off_t>(at)) ||
            std::memcmp(compare_block.data(), text + at, n) != 0) {
            return false;
        }
    }
    return true;
}

// Whether the file is byte for byte its old text: its old length, and the kept part the same.
bool holds_old_text(int fd, std::size_t kept, std::size_t old_size) {
    return holds_text(fd, old_text.data(), old_size, kept);
}

// The largest file this process may write (RLIMIT_FSIZE); a write that would end past it fails.
std::size_t size_limit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > SIZE_MAX) {
        return SIZE_MAX;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::uint64_t in_blocks(std::uint64_t bytes, std::uint64_t block) {
    return (bytes + block - 1) / block * block;
}

// ENOSPC when the file lies on a file system that copies on write and lacks the room for the
// new text, for putting back the old text over it, and for its own records. Anywhere else the
// reservation that follows speaks for the room.
std::error_code copy_on_write_room(int fd, std::size_t size, std::size_t kept) {
    std::uint64_t block = 0;
    std::uint64_t free_room = 0;
    if (!copy_on_write_file_system(fd, block, free_room)) {
        return {};
    }
    const std::uint64_t needed =
        in_blocks(size + 1, block) + in_blocks(kept, block) + COPY_ON_WRITE_MARGIN;
    return free_room < needed ? errno_code(ENOSPC) : std::error_code();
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
    // All that a write of a new text, a partial cut included, can change lies in the kept part.
    const std::size_t kept = std::min(old_size, OLD_TEXT_KEPT_MAX);
    if ((result.error = read_all_at(fd, old_text.data(), kept, 0))) {
        return result;
    }
    // The last look before the file is touched: a change since the plan is someone else's. (The
    // reservation below moves the change time itself.)
    if ((result.error = still_as_planned(plan, false))) {
        return result;
    }
    // A write past the file-size limit would stop part way: refused before a byte changes.
    const std::size_t limit = size_limit();
    if (size > limit) {
        result.error = errno_code(EFBIG);
        return result;
    }
    if ((result.error = copy_on_write_room(fd, size, kept))) {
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

    // Looked at again after the reservation, or the attempt at one: a change meanwhile is someone
    // else's. A reservation moves the change time itself, so after one the size is what tells.
    if ((result.error = still_as_planned(plan, reserved))) {
        return result;
    }

    Changes changed;
    std::size_t done = 0;
    std::size_t head_size = size;
    const char* head = text;
    // The mark only where the file-size limit leaves room for it: the cut needs none.
    if (size < old_size && size < marked_text.size() && size < limit) {
        std::memcpy(marked_text.data(), text, size);
        marked_text[size] = END_MARK;
        head = marked_text.data();
        head_size = size + 1;
    } else if (!reserved && size > old_size) {
        // The part past the old end first: it takes the room the file system would not reserve,
        // and a disk without it refuses the save with the old text still whole.
        result.error = write_at(calls, fd, old_size, text + old_size, size - old_size, &done);
        changed.grown = done > 0;
        head_size = old_size;
    }
    if (!result.error) {
        // One write (after the new end, where that went first): the kernel makes a write within
        // one page whole before a kill stops the program, and a list is shorter than a page.
        result.error = write_at(calls, fd, 0, head, head_size, &done);
        changed.head = done;
        changed.grown = changed.grown || done > old_size;
    }
    if (!result.error && calls.fsync(fd) != 0) {
        result.error = last_errno();
    }
    if (!result.error && size < old_size) {
        if (calls.truncate(fd, static_cast<off_t>(size)) != 0) {
            result.error = last_errno();
            // A cut that fails may have cleared the rest of the block at the new end first (as
            // btrfs does): all that was kept goes back.
            changed.head = kept;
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
            result.holds_new = !result.restored && holds_text(fd, text, size, size);
        }
    }
    plan.after_known = fstat(fd, &plan.after) == 0;
    // Everything is on the disk by now, or put back: a failing close loses nothing.
    calls.close(plan.file.release());
    return result;
}

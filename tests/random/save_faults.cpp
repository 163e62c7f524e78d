/*
 * Makes a chosen call of a save fail once by replacing its entry in the table that save_calls()
 * hands out by reference. REAL_CALLS holds the entries as they stood at start-up; the replacements
 * pass calls on to it, and disarming copies it back. The armed flag is shared by the replacements:
 * fail() clears it, so a later call through the same entry does its real work.
 */
#include "random/save_faults.hpp"

#include "save/safe_save.hpp"

#include <cerrno>
#include <unistd.h>

namespace {

const SaveCalls REAL_CALLS = save_calls();
bool armed = false;
int fault_error = 0;
std::size_t bytes_before_fault = 0; // a write takes this many bytes before failing

int fail() {
    armed = false;
    errno = fault_error;
    return -1;
}

ssize_t failing_write(int fd, const void* data, std::size_t size) {
    if (!armed) {
        return REAL_CALLS.write(fd, data, size);
    }
    // With 10 left here, a write of 64 bytes passes on 10 and gives a short count; the next write
    // finds 0 and fails. A draw of 0 fails the first write outright.
    if (bytes_before_fault > 0) {
        const std::size_t part = size < bytes_before_fault ? size : bytes_before_fault;
        bytes_before_fault -= part;
        return REAL_CALLS.write(fd, data, part);
    }
    return fail();
}
int failing_fsync(int fd) {
    return armed ? fail() : REAL_CALLS.fsync(fd);
}
int failing_close(int fd) {
    const int result = REAL_CALLS.close(fd); // the descriptor goes either way
    return armed ? fail() : result;
}
int failing_rename(int dir, const char* from, const char* to, RenameMode mode) {
    return armed ? fail() : REAL_CALLS.rename(dir, from, to, mode);
}
int failing_reserve(int fd, off_t size) {
    return armed ? fail() : REAL_CALLS.reserve(fd, size);
}
int failing_truncate(int fd, off_t size) {
    return armed ? fail() : REAL_CALLS.truncate(fd, size);
}

} // namespace

const char* arm_random_save_fault(std::mt19937_64& rng) {
    disarm_save_faults();
    constexpr int ERRORS[] = {ENOSPC, EIO, EDQUOT, EROFS};
    fault_error = ERRORS[rng() % 4];
    armed = true;
    SaveCalls& calls = save_calls();
    switch (rng() % 10) {
    case 0:
        bytes_before_fault = rng() % 64;
        calls.write = failing_write;
        return "a write fails part way";
    case 1:
        calls.fsync = failing_fsync;
        return "fsync fails";
    case 2:
        calls.close = failing_close;
        return "close fails";
    case 3:
        calls.rename = failing_rename;
        return "rename fails";
    case 4:
        calls.reserve = failing_reserve;
        return "the reserve fails";
    case 5:
        calls.truncate = failing_truncate;
        return "the truncation fails";
    // Draws 6 to 9 end here, so about four runs in ten go without a fault.
    default:
        armed = false;
        return "no fault";
    }
}

void disarm_save_faults() {
    save_calls() = REAL_CALLS;
    armed = false;
    bytes_before_fault = 0;
}

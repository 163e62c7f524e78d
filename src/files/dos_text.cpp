#include "files/dos_text.hpp"

#include "files/file_error.hpp"
#include "sys/io_loops.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr char CTRL_Z = 0x1A;

// The first CR, LF or Ctrl-Z in [from, from + n), or from + n. memchr scans a line in a few
// machine words, so a long line costs about what a short one does (bench/run's figure
// "load 1 GiB of one line vs 1 KiB").
const char* next_special(const char* from, std::size_t n) {
    const char* end = from + n;
    for (const char special : {'\n', '\r', CTRL_Z}) {
        if (const void* hit = std::memchr(from, special, static_cast<std::size_t>(end - from))) {
            end = static_cast<const char*>(hit);
        }
    }
    return end;
}

} // namespace

// One read call, within what is left of the limit (a byte past it, to learn whether the file
// goes on), retried when a signal cuts it short unless an end request says to stop.
ssize_t DosTextReader::read_block(char* to, std::size_t size) {
    return read_some(fd_, to, size, -1, read_stop_requested);
}

DosTextReader::Fill DosTextReader::fill() {
    const std::size_t room = taken_ < limit_ ? std::min(block_.size(), limit_ - taken_) : 1;
    const ssize_t got = read_block(block_.data(), room);
    if (got <= 0) {
        ended_ = true;
        if (got < 0) {
            error_ = last_errno();
            return Fill::Error;
        }
        return Fill::End;
    }
    if (taken_ >= limit_) {
        ended_ = true; // the file goes on past the limit: the rest is not read
        cut_ = true;
        return Fill::End;
    }
    taken_ += static_cast<std::size_t>(got);
    pos_ = 0;
    len_ = static_cast<std::size_t>(got);
    return Fill::Data;
}

bool DosTextReader::read_line(char* line, std::size_t size) {
    trace_ = TextTrace{};
    bool cr_pending = false; // a CR was just dropped: an LF next makes it CR LF
    std::size_t count = 0;
    // Each turn copies the bytes up to the next CR, LF or Ctrl-Z in one go, then deals with it.
    while (count + 1 < size && !ended_) {
        if (pos_ == len_) {
            const Fill got = fill();
            if (got == Fill::Error) {
                return false;
            }
            if (got == Fill::End && cut_) {
                // Cut off at the limit: a line that goes on past it is no line of a list.
                line[0] = '\0';
                return false;
            }
            if (got == Fill::End) {
                break;
            }
        }
        const char* from = block_.data() + pos_;
        const std::size_t room = std::min(len_ - pos_, size - 1 - count);
        const std::size_t run = static_cast<std::size_t>(next_special(from, room) - from);
        std::memcpy(line + count, from, run);
        count += run;
        pos_ += run;
        if (run > 0 && cr_pending) {
            ++trace_.stray_crs;
            cr_pending = false;
        }
        if (run == room) {
            continue;
        }
        const char byte = block_[pos_++];
        if (byte == CTRL_Z) {
            ended_ = true;
            ctrl_z_seen_ = true;
            trace_.ctrl_z = true;
        } else if (byte == '\n') {
            trace_.crlf = cr_pending;
            cr_pending = false;
            line[count++] = '\n';
            break;
        } else {
            // A CR is dropped wherever it stands; it counts as stray unless an LF follows.
            if (cr_pending) {
                ++trace_.stray_crs;
            }
            cr_pending = true;
        }
    }
    if (cr_pending) {
        ++trace_.stray_crs;
    }
    line[count] = '\0';
    trace_.length = count;
    return count > 0;
}

std::uintmax_t DosTextReader::count_bytes_after_ctrl_z() {
    if (!ctrl_z_seen_) {
        return 0;
    }
    std::uintmax_t count = len_ - pos_;
    pos_ = len_;
    for (;;) {
        const std::size_t room = taken_ < limit_ ? std::min(block_.size(), limit_ - taken_) : 1;
        const ssize_t got = read_block(block_.data(), room);
        if (got < 0) {
            error_ = last_errno();
        }
        if (got <= 0) {
            return count;
        }
        if (taken_ >= limit_) {
            cut_ = true;
            return count;
        }
        taken_ += static_cast<std::size_t>(got);
        count += static_cast<std::uintmax_t>(got);
    }
}

namespace {

bool (*read_stop)() = nullptr;

} // namespace

void set_read_stop(bool (*stop)()) {
    read_stop = stop;
}

bool read_stop_requested() {
    return read_stop != nullptr && read_stop();
}

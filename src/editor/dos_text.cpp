/*
 * Converts between DOS text on disk and lines in memory, a block at a time over a file descriptor.
 * Reading drops every CR and ends at Ctrl-Z or end of file; put_text adds a CR before each LF.
 * Written bytes wait in the block until it fills or flush runs.
 */
#include "editor/dos_text.hpp"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr char CTRL_Z = 0x1A;
constexpr int TEXT_END = -1;
constexpr int READ_ERROR = -2;

} // namespace

int DosTextReader::next_byte() {
    for (;;) {
        if (ended_) {
            return TEXT_END;
        }
        if (pos_ == len_) {
            ssize_t got = ::read(fd_, block_.data(), block_.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // Later calls then give TEXT_END, so the error is reported just once.
                ended_ = true;
                return READ_ERROR;
            }
            if (got == 0) {
                ended_ = true;
                return TEXT_END;
            }
            pos_ = 0;
            len_ = static_cast<std::size_t>(got);
        }
        const char byte = block_[pos_++];
        if (byte == '\r') {
            continue;
        }
        if (byte == CTRL_Z) {
            ended_ = true;
            return TEXT_END;
        }
        // Unsigned, so a 0xFF byte comes back as 255 and not as -1, which is TEXT_END.
        return static_cast<unsigned char>(byte);
    }
}

bool DosTextReader::read_line(char* line, std::size_t size) {
    std::size_t count = 0;
    // One place is kept for the zero byte: size 60 takes at most 59 characters, and the next call
    // goes on with the rest of a longer line.
    while (count + 1 < size) {
        const int byte = next_byte();
        if (byte == READ_ERROR) {
            return false;
        }
        if (byte == TEXT_END) {
            break;
        }
        line[count++] = static_cast<char>(byte);
        if (byte == '\n') {
            break;
        }
    }
    line[count] = '\0';
    return count > 0;
}

void DosTextWriter::put_byte(char byte) {
    if (len_ == block_.size()) {
        flush();
    }
    block_[len_++] = byte;
}

void DosTextWriter::put_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            put_byte('\r');
        }
        put_byte(*p);
    }
}

bool DosTextWriter::flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < len_) {
        const ssize_t wrote = write_(fd_, block_.data() + done, len_ - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            error_ = wrote < 0 ? errno : ENOSPC; // a write that takes nothing means no room left
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Emptied even after an error, so put_byte has room again; error_ stays set, so later flushes
    // write nothing and fail too.
    len_ = 0;
    if (error_ != 0) {
        errno = error_;
    }
    return error_ == 0;
}

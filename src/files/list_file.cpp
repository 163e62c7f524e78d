#include "files/list_file.hpp"

#include "files/file_error.hpp"
#include "files/file_stamp_of.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A physical line longer than this is read in pieces of this many characters.
constexpr std::size_t READ_BUFFER_SIZE = 80;

// Opens name for reading only if it is a regular file; the descriptor, or -1 with the reason in
// error. O_NONBLOCK keeps a FIFO or a device put in the file's place since the listing from
// blocking the open.
int open_regular_file(const char* name, int& error, FileStamp* stamp) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : FILE_NOT_REGULAR;
        close(fd);
        return -1;
    }
    if (stamp != nullptr) {
        *stamp = file_stamp_of(st);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

void load_lines(LineTable& table, int fd) {
    for (LineSlot& slot : table) {
        slot.fill('\0');
    }
    std::array<char, READ_BUFFER_SIZE> buffer{};
    DosTextReader reader(fd);
    std::size_t i = 0;
    while (i < LINE_TABLE_SIZE && reader.read_line(buffer.data(), buffer.size())) {
        // The scan stops at a zero byte read from the file, which ends the line's text anyway.
        if (char* cut = std::strpbrk(buffer.data(), "; "); cut != nullptr) {
            *cut = '\0'; // the comment goes, and the line feed with it
        }
        buffer[LINE_TEXT_MAX] = '\0';
        std::strcpy(table[i].data(), buffer.data());
        ++i;
        buffer.fill('\0');
    }
}

int read_list_file(LineTable& table, const char* name, FileStamp* stamp) {
    int error = FILE_OK;
    const int fd = open_regular_file(name, error, stamp);
    if (fd < 0) {
        for (LineSlot& slot : table) {
            slot.fill('\0');
        }
        return error;
    }
    load_lines(table, fd);
    close(fd);
    return FILE_OK;
}

void ensure_line_end(LineSlot& slot) {
    const std::size_t n = strnlen(slot.data(), slot.size() - 1);
    // The slot has room for 59 characters, an LF and the terminator; nothing goes past it.
    if (n == 0 || slot[n - 1] == '\n' || n + 1 >= slot.size()) {
        return;
    }
    slot[n] = '\n';
    slot[n + 1] = '\0';
}

std::size_t list_length(const LineTable& table) {
    std::size_t n = 0;
    while (n < LINE_TABLE_SIZE && table[n][0] != '\0') {
        ++n;
    }
    return n;
}

void write_list_file(LineTable& table, DosTextWriter& out) {
    const std::size_t n = list_length(table);
    for (std::size_t i = 0; i < n; ++i) {
        ensure_line_end(table[i]);
        out.put_text(table[i].data());
    }
}

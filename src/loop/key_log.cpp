#include "loop/key_log.hpp"

#include "input/key_log_line.hpp"
#include "text/escape_name.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void refuse(const char* path, const char* why) {
    std::fputs("zibedit: no key log: cannot open ", stderr);
    put_escaped_name(stderr, path, locale_is_utf8());
    std::fprintf(stderr, " (ZIBEDIT_KEYLOG): %s\n", why);
}

// Why a file is no log of the user's own to write keys into, or nullptr when it is one: it
// must be a regular file, not a device (a terminal, where the log would be drawn over the
// screen) nor a FIFO, and the user's, not another user's planted in a sticky directory such as
// /tmp.
const char* refusal(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        return "it is a symbolic link";
    }
    if (!S_ISREG(st.st_mode)) {
        return "it is not a regular file";
    }
    if (st.st_uid != geteuid()) {
        return "it is another user's file";
    }
    return nullptr;
}

} // namespace

void KeyLog::open_from_environment() {
    const char* path = std::getenv("ZIBEDIT_KEYLOG");
    if (path == nullptr || *path == '\0' || active()) {
        return;
    }
    // A look first, so that a device is not even opened (opening some does something); then the
    // open file itself is looked at, since the name may have changed hands in between.
    struct stat st {};
    if (lstat(path, &st) == 0) {
        if (const char* why = refusal(st)) {
            refuse(path, why);
            return;
        }
    }
    // Never through a symbolic link; not blocking, so that a FIFO nobody reads is refused
    // rather than waited on for ever; no terminal becomes the controlling one.
    const int fd =
        ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        refuse(path, std::strerror(errno));
        return;
    }
    const char* why = fstat(fd, &st) != 0 ? std::strerror(errno) : refusal(st);
    // The keys typed are the user's alone, whatever mode the file had or the umask gave it.
    if (why == nullptr && (st.st_mode & 07777) != (S_IRUSR | S_IWUSR) &&
        fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        why = std::strerror(errno);
    }
    if (why != nullptr) {
        refuse(path, why);
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
}

void KeyLog::record(std::span<const std::uint8_t> received, std::span<const std::uint8_t> given) {
    if (!active()) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::array<char, KEY_LOG_LINE_MAX> line;
    const std::size_t length = format_key_log_line(
        {static_cast<long long>(now.tv_sec), static_cast<int>(now.tv_nsec / 1'000'000)}, received,
        given, line);
    // One write a line, so that O_APPEND keeps lines whole. A log that cannot be written (a full
    // disk) is given up rather than retried at every key.
    if (::write(fd_, line.data(), length) != static_cast<ssize_t>(length)) {
        close();
    }
}

void KeyLog::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

#include "term/key_log.hpp"

#include "input/key_log_line.hpp"
#include "text/escape_name.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

void KeyLog::open_from_environment() {
    const char* path = std::getenv("ZIBEDIT_KEYLOG");
    if (path == nullptr || *path == '\0' || active()) {
        return;
    }
    // Not blocking, so that a FIFO nobody reads is refused rather than waited on for ever; the
    // writes then block as usual.
    fd_ = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ >= 0) {
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    } else {
        const int error = errno;
        std::fputs("zibedit: no key log: cannot open ", stderr);
        put_escaped_name(stderr, path, locale_is_utf8());
        std::fprintf(stderr, " (ZIBEDIT_KEYLOG): %s\n", std::strerror(error));
    }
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

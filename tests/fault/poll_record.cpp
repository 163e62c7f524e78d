// A library to preload into zibedit that notes how long each of its waits for the terminal's
// input may last: the timeout of every poll(2) that watches standard input, one decimal number
// a line (-1: no limit), appended to the file ZIB_POLL_LOG names. The call itself passes straight
// through. The tests read the Escape wait from it rather than timing the program, which no
// loaded machine would let them do reliably.
#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

void note_timeout(int timeout) {
    const char* log = std::getenv("ZIB_POLL_LOG");
    if (log == nullptr || *log == '\0') {
        return;
    }
    char line[16];
    const auto [end, error] = std::to_chars(line, line + sizeof line - 1, timeout);
    if (error != std::errc()) {
        return;
    }
    *end = '\n';
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t wrote =
            write(fd, line, static_cast<std::size_t>(end + 1 - line));
        close(fd);
    }
}

} // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    for (nfds_t i = 0; i < count; ++i) {
        if (fds[i].fd == STDIN_FILENO) {
            note_timeout(timeout);
            break;
        }
    }
    return next(fds, count, timeout);
}

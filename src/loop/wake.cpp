#include "loop/wake.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t end_request = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t resized = 0;

// [0] read by the sleep, [1] written by whoever notes a wake-up; -1 while closed.
std::array<int, 2> wake_pipe{-1, -1};
volatile std::sig_atomic_t write_fd = -1;

// Both ends closed on exec (a program run from here must not hold them) and neither blocks: a
// writer in a signal handler must never wait for the reader, and the drain reads until empty.
bool set_pipe_flags(int fd) {
    const int descriptor_flags = fcntl(fd, F_GETFD);
    const int status_flags = fcntl(fd, F_GETFL);
    return descriptor_flags >= 0 && status_flags >= 0 &&
           fcntl(fd, F_SETFD, descriptor_flags | FD_CLOEXEC) == 0 &&
           fcntl(fd, F_SETFL, status_flags | O_NONBLOCK) == 0;
}

void close_pipe() {
    for (int& fd : wake_pipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

// Full (a burst of wake-ups nobody read yet): it is readable already, which is all a byte says.
void wake_reader() {
    const int fd = write_fd;
    if (fd >= 0) {
        const int saved_errno = errno; // a handler may land between a call and its errno check
        const char byte = 1;
        [[maybe_unused]] const ssize_t wrote = write(fd, &byte, 1);
        errno = saved_errno;
    }
}

} // namespace

bool wake_open() {
    end_request = 0;
    resumed = 0;
    resized = 0;
    if (wake_pipe[0] >= 0) {
        return true;
    }
    if (pipe(wake_pipe.data()) != 0) {
        wake_pipe = {-1, -1};
        return false;
    }
    if (!set_pipe_flags(wake_pipe[0]) || !set_pipe_flags(wake_pipe[1])) {
        close_pipe();
        return false;
    }
    write_fd = wake_pipe[1];
    return true;
}

void wake_close() {
    write_fd = -1;
    close_pipe();
}

int wake_fd() {
    return wake_pipe[0];
}

void wake_drain() {
    if (wake_pipe[0] < 0) {
        return;
    }
    std::array<char, 64> bytes{};
    while (read(wake_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
}

void wake_note_end(int signal) {
    if (end_request == 0) {
        end_request = signal;
    }
    wake_reader();
}

void wake_note_resumed() {
    resumed = 1;
    wake_reader();
}

void wake_note_resized() {
    resized = 1;
    wake_reader();
}

int wake_end_request() {
    return end_request;
}

bool wake_take_resumed() {
    if (resumed == 0) {
        return false;
    }
    resumed = 0;
    return true;
}

bool wake_take_resized() {
    if (resized == 0) {
        return false;
    }
    resized = 0;
    return true;
}

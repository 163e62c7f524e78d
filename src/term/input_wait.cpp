#include "term/input_wait.hpp"

#include "sys/platform.hpp"
#include "term/terminal_signals.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t resize_pending = 0;
// The pipe the resize handler writes to; -1 outside an install, or when none could be made.
std::array<int, 2> resize_pipe{-1, -1};
volatile std::sig_atomic_t resize_write_fd = -1;
struct sigaction replaced_resize_action {};
bool resize_taken = false;

// Without a pipe to wake it, the sleep looks at the flags this often: slower, never deaf.
constexpr int FALLBACK_POLL_MS = 100;

void on_resize(int /*sig*/) {
    const int saved_errno = errno; // the handler may land between a call and its errno check
    resize_pending = 1;
    if (const int fd = resize_write_fd; fd >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1); // full: a wake is pending
    }
    errno = saved_errno;
}

// Empties a pipe written by a handler: its bytes said only "look at the flags".
void drain(int fd) {
    std::array<char, 64> bytes{};
    while (read(fd, bytes.data(), bytes.size()) > 0) {
    }
}

} // namespace

void resize_signal_install() {
    resize_pending = 0;
    if (make_wake_pipe(resize_pipe) == 0) {
        resize_write_fd = resize_pipe[1];
    }
    struct sigaction action {};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a save's reads and writes go on through a resize
    resize_taken = sigaction(SIGWINCH, &action, &replaced_resize_action) == 0;
}

void resize_signal_remove() {
    if (resize_taken) {
        sigaction(SIGWINCH, &replaced_resize_action, nullptr);
        resize_taken = false;
    }
    resize_write_fd = -1;
    for (int& fd : resize_pipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

bool window_resized() {
    if (resize_pending == 0) {
        return false;
    }
    resize_pending = 0;
    return true;
}

Wake input_wait(int input_fd, int timeout_ms) {
    const int signal_fd = terminal_signal_wake_fd();
    std::array<pollfd, 3> fds{{
        {input_fd, POLLIN, 0},
        {signal_fd, POLLIN, 0}, // poll passes over a negative descriptor
        {resize_pipe[0], POLLIN, 0},
    }};
    if ((signal_fd < 0 || resize_pipe[0] < 0) &&
        (timeout_ms < 0 || timeout_ms > FALLBACK_POLL_MS)) {
        timeout_ms = FALLBACK_POLL_MS;
    }
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready == 0) {
        return Wake::Quiet;
    }
    if (ready < 0) {
        return Wake::Signal; // EINTR: a signal came in, its handler has run
    }
    bool woken = false;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & POLLIN) != 0) {
            drain(fds[i].fd);
            woken = true;
        }
    }
    // A signal's news goes first: an end request ends the program before it reads another key.
    return woken || (fds[0].revents == 0) ? Wake::Signal : Wake::Input;
}

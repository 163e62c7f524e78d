#include "loop/input_wait.hpp"

#include "loop/wake.hpp"

#include <array>
#include <poll.h>

namespace {

// Without a pipe to wake it, the sleep looks at the notes this often: slower, never deaf.
constexpr int FALLBACK_POLL_MS = 100;

} // namespace

Wake input_wait(InputHandle input, int timeout_ms) {
    const int input_fd = static_cast<int>(input);
    const int wake = wake_fd();
    std::array<pollfd, 2> fds{{
        {input_fd, POLLIN, 0}, {wake, POLLIN, 0}, // poll passes over a negative descriptor
    }};
    if (wake < 0 && (timeout_ms < 0 || timeout_ms > FALLBACK_POLL_MS)) {
        timeout_ms = FALLBACK_POLL_MS;
    }
    const int ready = poll(fds.data(), fds.size(), timeout_ms);
    if (ready == 0) {
        return Wake::Quiet;
    }
    if (ready < 0) {
        return Wake::Signal; // EINTR: a signal came in, its handler has run
    }
    // A wake-up goes first: an end request ends the program before it reads another key.
    if ((fds[1].revents & POLLIN) != 0) {
        wake_drain();
        return Wake::Signal;
    }
    return fds[0].revents == 0 ? Wake::Signal : Wake::Input;
}

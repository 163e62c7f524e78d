#include "term/fault_restore.hpp"

#include "sys/io_loops.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t PART_COUNT = static_cast<std::size_t>(RestorePart::Screen) + 1;
// Each part is one or two capabilities: a few dozen bytes at most in the common descriptions.
constexpr std::size_t PART_ROOM = 64;

struct Part {
    std::array<char, PART_ROOM> bytes{};
    // Set last, after the bytes: a handler that runs meanwhile sees no part rather than half of
    // one.
    volatile std::sig_atomic_t length = 0;
    volatile std::sig_atomic_t armed = 0;
};

std::array<Part, PART_COUNT> parts;
volatile std::sig_atomic_t terminal_fd = -1;
termios saved_modes{};
volatile std::sig_atomic_t modes_saved = 0;

Part& part_of(RestorePart part) {
    return parts[static_cast<std::size_t>(part)];
}

} // namespace

void fault_restore_begin(int fd) {
    fault_restore_end();
    modes_saved = tcgetattr(fd, &saved_modes) == 0 ? 1 : 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminal_fd = fd;
}

void fault_restore_set(RestorePart part, const char* bytes, bool armed) {
    Part& p = part_of(part);
    p.length = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::size_t size = bytes != nullptr ? std::strlen(bytes) : 0;
    if (bytes != nullptr && size <= p.bytes.size()) {
        std::memcpy(p.bytes.data(), bytes, size);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        p.length = static_cast<std::sig_atomic_t>(size);
    }
    p.armed = armed ? 1 : 0;
}

void fault_restore_arm(RestorePart part, bool armed) {
    part_of(part).armed = armed ? 1 : 0;
}

void fault_restore_end() {
    terminal_fd = -1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    modes_saved = 0;
    for (Part& p : parts) {
        p.length = 0;
        p.armed = 0;
    }
}

void fault_restore_run() {
    const int fd = terminal_fd;
    if (fd < 0) {
        return;
    }
    for (const Part& p : parts) {
        if (p.armed != 0 && p.length > 0) {
            write_all(fd, p.bytes.data(), static_cast<std::size_t>(p.length));
        }
    }
    // After the bytes, which were made for the program's own output modes. TCSANOW: waiting for
    // the output to drain could wait for ever on a terminal nobody reads.
    if (modes_saved != 0) {
        tcsetattr(fd, TCSANOW, &saved_modes);
    }
}

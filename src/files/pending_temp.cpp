#include "files/pending_temp.hpp"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

std::array<char, PATH_MAX> pending_path{};
// Set after the name is whole, cleared before it changes: a handler sees a whole name or none.
volatile std::sig_atomic_t pending = 0;

} // namespace

void note_pending_temp(const char* path) {
    forget_pending_temp();
    const std::size_t size = std::strlen(path);
    if (size >= pending_path.size()) {
        return;
    }
    std::memcpy(pending_path.data(), path, size + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending = 1;
}

void forget_pending_temp() {
    pending = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void remove_pending_temp() {
    if (pending != 0) {
        pending = 0;
        unlink(pending_path.data());
    }
}

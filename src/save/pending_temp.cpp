#include "save/pending_temp.hpp"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::array<char, NAME_MAX + 1> pending_name{};
int pending_dir = -1;
// Set after the name is whole, cleared before it changes: a handler sees a whole name or none.
volatile std::sig_atomic_t pending = 0;

} // namespace

void note_pending_temp(int dir, const char* name) {
    forget_pending_temp();
    const std::size_t size = std::strlen(name);
    if (size >= pending_name.size()) {
        return;
    }
    std::memcpy(pending_name.data(), name, size + 1);
    pending_dir = dir;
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
        unlinkat(pending_dir, pending_name.data(), 0);
    }
}

#include "term/input_wait.hpp"

#include "term/signal_table.hpp"

#include <cerrno>
#include <ctime>
#include <poll.h>

namespace {

volatile std::sig_atomic_t resize_pending = 0;
struct sigaction replaced_resize_action {};
bool resize_taken = false;

// The signals whose handlers set a flag the read loop acts on, made once: every request to end
// and the continue after a stop, from the one table, and the resize.
sigset_t wake_signals;
bool wake_signals_made = false;

void on_resize(int /*sig*/) {
    resize_pending = 1;
}

const sigset_t& wake_set() {
    if (!wake_signals_made) {
        sigemptyset(&wake_signals);
        for (int sig = 1; sig < NSIG; ++sig) {
            const SignalKind kind = signal_kind(sig);
            if (kind == SignalKind::End || kind == SignalKind::Resume) {
                sigaddset(&wake_signals, sig);
            }
        }
        sigaddset(&wake_signals, SIGWINCH);
        wake_signals_made = true;
    }
    return wake_signals;
}

} // namespace

void resize_signal_install() {
    resize_pending = 0;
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
}

bool window_resized() {
    if (resize_pending == 0) {
        return false;
    }
    resize_pending = 0;
    return true;
}

bool window_resize_pending() {
    return resize_pending != 0;
}

WakeSignalsHeld::WakeSignalsHeld() {
    sigprocmask(SIG_BLOCK, &wake_set(), &previous_);
}

WakeSignalsHeld::~WakeSignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

Wake WakeSignalsHeld::sleep(int fd, int timeout_ms) const {
    pollfd input{fd, POLLIN, 0};
    timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &previous_);
    if (ready > 0) {
        return Wake::Input;
    }
    if (ready == 0) {
        return Wake::Quiet;
    }
    // EINTR: a signal was let in. Anything else (ENOMEM) is passing: the caller looks again.
    return Wake::Signal;
}

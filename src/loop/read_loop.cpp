#include "loop/read_loop.hpp"

#include "loop/input_wait.hpp"
#include "loop/wake.hpp"
#include "pc/console.hpp"
#include "pc/pc_key_codes.hpp"

#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>

namespace {

// Sleeps without a time limit.
constexpr int NO_TIMEOUT = -1;

// The input's going away ends the program as a hangup does. Windows has no SIGHUP: its number
// on every POSIX system, 1, stands in, so a script reads the same status everywhere.
#ifdef SIGHUP
constexpr int HANGUP = SIGHUP;
#else
constexpr int HANGUP = 1;
#endif

} // namespace

std::uint8_t ReadLoop::read_key(Screen& screen) {
    if (const int sig = wake_end_request(); sig != 0) {
        end_program(128 + sig);
    }
    // The rest of a burst already read (the scan code after a 0, a paste): no wait, so nothing
    // to draw yet.
    if (has_byte()) {
        return next_byte();
    }
    back_end_.render(screen);
    // Keys typed before the first screen was out wait unread and are decoded all the same.
    if (!keys_ready_) {
        keys_ready_ = true;
        back_end_.ready_keys();
    }
    while (!has_byte()) {
        wait_once(screen);
    }
    return next_byte();
}

std::uint8_t ReadLoop::next_byte() {
    if (direct_next_ < direct_count_) {
        return direct_[direct_next_++];
    }
    return decoder_.next_byte();
}

void ReadLoop::discard_pending() {
    back_end_.drop_typed_ahead();
    forget_partial_key();
}

// One sleep, and what woke it: a wake-up's news is acted on first (an end request ends the
// program, a continue or a resize repaints), then input is read, or the escape delay's quiet
// given to the decoder.
void ReadLoop::wait_once(Screen& screen) {
    if (const int sig = wake_end_request(); sig != 0) {
        end_program(128 + sig);
    }
    if (wake_take_resumed()) {
        back_end_.resumed(screen);
    }
    if (wake_take_resized()) {
        back_end_.resized(screen);
    }
    if (!back_end_.shows_screen()) {
        forget_partial_key();
    }
    // A wake-up noted after the looks above wakes the sleep at once: it writes to the pipe the
    // sleep watches.
    const Wake wake = input_wait(back_end_.input_handle(),
                                 decoder_.needs_quiet() ? escape_delay_ms_ : NO_TIMEOUT);
    if (wake == Wake::Quiet && decoder_.needs_quiet()) {
        decoder_.feed(InputEvent::quiet());
        log_read({});
    } else if (wake == Wake::Input && !read_input()) {
        end_program(128 + HANGUP);
    }
}

// Reads what the input has, a burst the decoder takes whole, and logs it; false once the input
// has gone away (a terminal's other end closed, with or without a SIGHUP), which reads as the
// end at once, forever. While the screen is not shown whole, what is typed is dropped.
bool ReadLoop::read_input() {
    std::array<std::uint8_t, KeyDecoder::BURST> bytes{};
    const std::ptrdiff_t got = back_end_.read_input(bytes);
    if (got <= 0) {
        return got == 0;
    }
    if (!back_end_.shows_screen()) {
        return true;
    }
    const std::span<const std::uint8_t> received(bytes.data(), static_cast<std::size_t>(got));
    if (back_end_.gives_pc_bytes()) {
        std::memcpy(direct_.data(), received.data(), received.size());
        direct_next_ = 0;
        direct_count_ = received.size();
        log_read(received);
        return true;
    }
    // Every key sequence starts with an Escape, so the input's own are learned when the first one
    // arrives.
    if (!keys_learned_ && std::memchr(received.data(), PCKEY_ESCAPE, received.size()) != nullptr) {
        keys_learned_ = true;
        back_end_.learn_keys(decoder_.table());
    }
    for (const std::uint8_t byte : received) {
        decoder_.feed_byte(byte);
    }
    log_read(received);
    return true;
}

// Drops the start of a key or character that is held, and whatever PC bytes wait unread.
void ReadLoop::forget_partial_key() {
    if (decoder_.needs_quiet()) {
        decoder_.feed(InputEvent::quiet());
    }
    while (decoder_.has_byte()) {
        decoder_.next_byte();
    }
    direct_next_ = direct_count_ = 0;
}

// The key log's line for one read: what came in and what the decoder made of it, all of which is
// still waiting, since the input is read only when nothing is. No bytes: the quiet. PC bytes
// read as they are give themselves.
void ReadLoop::log_read(std::span<const std::uint8_t> received) {
    if (key_log_.active() && back_end_.gives_pc_bytes()) {
        key_log_.record(received, received);
    } else if (key_log_.active()) {
        std::array<std::uint8_t, KeyDecoder::MOST_WAITING> given{};
        key_log_.record(received, {given.data(), decoder_.waiting(given)});
    }
}

// The read loop every console back end shares: before each key it has to wait for, it has the
// back end draw the screen, then sleeps until a key, a wake-up (a request to end, a continue, a
// resize: wake.hpp) or the escape delay's end, and feeds what came to the decoder, which turns
// it into the bytes a PC keyboard gives. The key log, when asked for, gets a line for each read.
#pragma once

#include "input/byte_characters.hpp"
#include "input/key_decoder.hpp"
#include "loop/console_back_end.hpp"
#include "loop/key_log.hpp"
#include "pc/screen.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

class ReadLoop {
  public:
    // Escape must come through quickly; ncurses' own default is a full second.
    static constexpr int DEFAULT_ESCAPE_DELAY_MS = 25;

    explicit ReadLoop(ConsoleBackEnd& back_end) : back_end_(back_end) {}

    // Set up before the first read. The key log opens while a failure can still be told on
    // standard error, before the screen is taken.
    void open_key_log() { key_log_.open_from_environment(); }
    void read_bytes_as(ByteCharset charset) { decoder_.read_bytes_as(charset); }
    void set_escape_delay(int milliseconds) { escape_delay_ms_ = milliseconds; }

    // The next PC keyboard byte. The rest of a burst already read comes at once; otherwise the
    // back end draws the screen and the loop sleeps. A request to end ends the program
    // (end_program) with exit code 128 + its signal, and so does the input's going away, as a
    // hangup.
    std::uint8_t read_key(Screen& screen);

    // Drops what was typed and not yet read, and the start of a key held: a key half read before
    // now must not finish as a key later.
    void discard_pending();

  private:
    bool has_byte() const { return decoder_.has_byte() || direct_next_ < direct_count_; }
    std::uint8_t next_byte();
    void wait_once(Screen& screen);
    bool read_input();
    void forget_partial_key();
    void log_read(std::span<const std::uint8_t> received);

    ConsoleBackEnd& back_end_;
    KeyDecoder decoder_;
    KeyLog key_log_;
    // What a back end that gives PC bytes (gives_pc_bytes) read last, handed on as it is.
    std::array<std::uint8_t, KeyDecoder::BURST> direct_{};
    std::size_t direct_next_ = 0;
    std::size_t direct_count_ = 0;
    int escape_delay_ms_ = DEFAULT_ESCAPE_DELAY_MS;
    bool keys_ready_ = false;
    bool keys_learned_ = false;
};

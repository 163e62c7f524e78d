// What a console back end (the curses one in term/, a Windows console one beside it) does for
// the read loop: it draws the screen and hands over the bytes its input brought. Everything
// between, the sleep, the wake-ups, the Escape wait and the decoding, is the loop's.
#pragma once

#include "input/key_table.hpp"
#include "loop/input_handle.hpp"
#include "pc/screen.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

class ConsoleBackEnd {
  public:
    // What the loop's sleep watches: a descriptor readable when the input has bytes, or has gone
    // (POSIX), or a console input handle signalled while it holds events (Windows).
    virtual InputHandle input_handle() const = 0;

    // What the input has now, without waiting, up to into.size() bytes: how many were read; 0
    // when there was nothing after all (a read cut short by a signal, events that are no key);
    // -1 once the input has gone away for good (the terminal closed).
    virtual std::ptrdiff_t read_input(std::span<std::uint8_t> into) = 0;

    // Whether read_input gives the PC keyboard's bytes already (a console whose key events carry
    // scan codes), which the loop then hands on as they are, or a terminal's bytes for the
    // decoder.
    virtual bool gives_pc_bytes() const { return false; }

    // Drops what was typed and not yet read.
    virtual void drop_typed_ahead() = 0;

    // Brings the display up to date with the screen; before every sleep.
    virtual void render(Screen& screen) = 0;

    // Whether the display shows the screen whole. While it does not, what is typed is dropped:
    // no key acts on a screen the user cannot see.
    virtual bool shows_screen() const = 0;

    // The window's size changed, or the program was continued after a stop (someone else may
    // have had the terminal meanwhile): the back end puts its modes back and paints anew.
    virtual void resized(Screen& screen) = 0;
    virtual void resumed(Screen& screen) = 0;

    // Once the first screen is out, before the first sleep: modes the keys need (a keypad's).
    virtual void ready_keys() {}

    // When the first Escape arrives: the input's own key sequences, learned into the decoder's
    // table. A run of digits and Enter, the common one, never looks them up.
    virtual void learn_keys(KeyTable& /*table*/) {}

  protected:
    ConsoleBackEnd() = default;
    ~ConsoleBackEnd() = default;
    ConsoleBackEnd(const ConsoleBackEnd&) = default;
    ConsoleBackEnd& operator=(const ConsoleBackEnd&) = default;
};

#include "pc/keyboard.hpp"

std::uint8_t key_get(Console& con) {
    return con.keys.read_key(con.screen);
}

std::uint8_t key_get_echo(Console& con) {
    const std::uint8_t key = key_get(con);
    screen_put_char(con.screen, key);
    return key;
}

namespace {

// The one line editor behind both reads.
LineEnd read_line(Console& con, std::uint8_t* buffer, bool escape_abandons) {
    const unsigned max = buffer[0];
    std::uint8_t* const text = buffer + 2;
    unsigned count = 0;
    bool overfull = false;
    for (;;) {
        std::uint8_t key = key_get(con);
        // A Ctrl-Z ends a DOS text where it stands, so typed it ends the input as Enter does:
        // what is shown is what is kept, and no later key is taken for part of the text.
        if (key == PCKEY_ENTER || key == PCKEY_CTRL_Z) {
            break;
        }
        if (key == PCKEY_ESCAPE && escape_abandons) {
            buffer[1] = 0;
            text[0] = 0;
            return LineEnd::Escape;
        }
        bool erase = key == PCKEY_BACKSPACE;
        if (key == PCKEY_EXTENDED) {
            erase = key_get(con) == SCAN_LEFT;
        }
        if (erase) {
            if (count > 0) {
                --count;
                screen_put_char(con.screen, PCKEY_BACKSPACE);
                screen_put_char(con.screen, ' ');
                screen_put_char(con.screen, PCKEY_BACKSPACE);
            }
            continue;
        }
        if (key == PCKEY_EXTENDED) {
            continue; // other keys without a character mean nothing here
        }
        if (count + 1 < max) {
            text[count++] = key;
            screen_put_char(con.screen, key);
        } else {
            overfull = true;
        }
    }
    buffer[1] = static_cast<std::uint8_t>(count);
    text[count] = 0;
    return overfull ? LineEnd::Overfull : LineEnd::Enter;
}

} // namespace

const char* line_get(Console& con, std::uint8_t* buffer) {
    read_line(con, buffer, false);
    return reinterpret_cast<const char*>(buffer + 2);
}

LineEnd line_get_or_escape(Console& con, std::uint8_t* buffer) {
    return read_line(con, buffer, true);
}

// line_get over arbitrary keys, maximum and starting place. The buffer is exactly M + 2 bytes on
// the heap, so a byte stored past it is caught. Checks the text, the count and the screen against
// the editing rules read plainly: Enter or a Ctrl-Z ends; Backspace, or 0 then 0x4B, drops the last
// byte and echoes 8, 32, 8; other pairs beginning with 0 mean nothing; any other byte is kept and
// echoed while fewer than M - 1 are kept. A line read at the program's line-number prompt (M = 3)
// gives a number from -9 to 99.
#include "pc/keyboard.hpp"
#include "state/number_rule.hpp"
#include "support/scripted_keys.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The maximum: mostly the program's own three, sometimes anything line_get accepts.
unsigned maximum_for(std::uint8_t choice) {
    switch (choice % 4) {
    case 0:
        return 3;
    case 1:
        return 13;
    case 2:
        return 60;
    default:
        return 2 + (choice >> 2) % 254;
    }
}

struct Expected {
    std::string text;
    bool ended = false; // Enter or a Ctrl-Z was reached
};

// Plays the keys through the rules above, echoing on its own screen.
Expected expected_line(std::string_view keys, unsigned max, Screen& screen) {
    Expected out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto key = static_cast<std::uint8_t>(keys[i]);
        if (key == 13 || key == 26) {
            out.ended = true;
            return out;
        }
        bool erase = key == 8;
        if (key == 0) {
            if (++i == keys.size()) {
                return out;
            }
            erase = static_cast<std::uint8_t>(keys[i]) == 0x4B;
            if (!erase) {
                continue;
            }
        }
        if (erase) {
            if (!out.text.empty()) {
                out.text.pop_back();
                for (const std::uint8_t b : {PCKEY_BACKSPACE, std::uint8_t{' '}, PCKEY_BACKSPACE}) {
                    screen_put_char(screen, b);
                }
            }
        } else if (out.text.size() + 1 < max) {
            out.text += static_cast<char>(key);
            screen_put_char(screen, key);
        }
    }
    return out;
}

void place(Screen& screen, std::uint8_t column, std::uint8_t row) {
    screen_set_attr(screen, ATTR_NORMAL);
    screen_clear(screen);
    screen_goto(screen, 1 + column % 80, 1 + row % 25);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const unsigned max = maximum_for(data[0]);
    const std::string_view keys(reinterpret_cast<const char*>(data + 3), size - 3);

    ScriptedKeys script(keys);
    Console con(script);
    place(con.screen, data[1], data[2]);
    const auto buffer = std::make_unique<std::uint8_t[]>(max + 2);
    buffer[0] = static_cast<std::uint8_t>(max);
    const char* text = nullptr;
    try {
        text = line_get(con, buffer.get());
    } catch (const ScriptExhausted&) {
    }

    Screen model;
    place(model, data[1], data[2]);
    const Expected expected = expected_line(keys, max, model);
    require((text != nullptr) == expected.ended, "line_get ended at another key");
    require(con.screen.cells == model.cells, "the echo differs");
    require(con.screen.column == model.column && con.screen.row == model.row,
            "the cursor ended elsewhere");
    if (text == nullptr) {
        return 0;
    }
    require(buffer[0] == max, "the maximum was overwritten");
    require(buffer[1] == expected.text.size(), "wrong count");
    require(std::string_view(text, expected.text.size()) == expected.text, "wrong text");
    require(text[expected.text.size()] == '\0', "no terminator after the text");
    if (max == 3) {
        const int n = read_number(text);
        require(n >= -9 && n <= 99, "a two-character number out of range");
    }
    return 0;
}

/*
 * Looks capabilities up by name in the terminfo description curses has loaded and teaches the key
 * table those present.
 */
#include "term/curses_keys.hpp"

#include "input/key_capabilities.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

const char* terminal_string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability, null for an absent one.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
        return nullptr;
    }
    return value;
}

void learn_terminal_keys(KeyTable& table) {
    for (int index = 0; index < KEY_CAPABILITY_COUNT; ++index) {
        CapabilityName name;
        key_capability_name(index, name);
        if (const char* sequence = terminal_string(name.data())) {
            table.learn(name.data(), sequence);
        }
    }
}

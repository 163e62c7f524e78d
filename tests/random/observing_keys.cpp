#include "random/observing_keys.hpp"

#include "support/screen_text.hpp"

#include <cstring>

namespace {

void require(bool ok, const std::string& what) {
    if (!ok) {
        throw InvariantBroken(what);
    }
}

} // namespace

std::uint8_t ObservingKeys::read_key(Screen& screen) {
    check(screen);
    if (row_has(screen, 22, "Please Choose One:")) {
        sights_.chooser = true;
    }
    if (text_at(screen, 30, 1, 16) == "Editing the File") {
        sights_.editor = true;
    }
    // Not by the header: a typed line full of Ctrl-J can scroll it away.
    if (sights_.editor && text_at(screen, 25, 20, 22) == "Replace Which Line #: ") {
        // Drawn are the first line_count slots. A defaults file whose fifth line was a comment
        // can hold more: the editor fills the fifth slot for its first screen, and the next one
        // shows them all.
        std::vector<std::string> list;
        for (int i = 0; i < state_.line_count; ++i) {
            const LineSlot& slot = state_.line_table[static_cast<std::size_t>(i)];
            require(slot[0] != '\0', "an empty slot among the lines drawn");
            list.emplace_back(slot.data());
        }
        sights_.last_drawn_list = list;
    }
    const std::uint8_t key = script_.read_key(screen);
    // Known by texts printed after the chosen name, which stay whole wherever a CR or LF in
    // the name moves them; and C by the answer, as a CR in the name prints over "Change".
    if (find_row(screen, "Y)es A)bort C)hange Name:") != 0) {
        sights_.save_prompt = true;
        const bool failure_shown = find_row(screen, ", PRESS A KEY") != 0;
        sights_.save_failed |= failure_shown;
        if ((key == 'C' || key == 'c') && !failure_shown) {
            sights_.change_name = true;
        }
    }
    return key;
}

// What must hold whenever the program waits: the cursor on the screen, every count within its
// table, every slot and name ended inside its own bytes.
void ObservingKeys::check(const Screen& screen) const {
    require(screen.column >= 1 && screen.column <= SCREEN_COLUMNS && screen.row >= 1 &&
                screen.row <= SCREEN_ROWS,
            "the cursor is off the screen");
    require(state_.kind >= KIND_NONE && state_.kind <= KIND_INCLUDE, "kind out of range");
    require(state_.names_found >= 0 && state_.names_found <= static_cast<int>(NAME_TABLE_SIZE),
            "names_found out of range");
    require(state_.line_count >= 0 && state_.line_count <= static_cast<int>(LINE_TABLE_SIZE),
            "line_count out of range");
    for (const NameEntry& entry : state_.name_table) {
        require(strnlen(entry.data(), entry.size()) < entry.size(), "a name without its end");
    }
    for (const LineSlot& slot : state_.line_table) {
        require(strnlen(slot.data(), slot.size()) < slot.size(), "a line slot without its end");
    }
}

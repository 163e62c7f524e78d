/*
 * Edits the line table in place and keeps its lines packed from slot 0, since the first empty slot
 * ends the list.
 */
#include "files/list_edit.hpp"

#include "files/list_file.hpp"
#include "state/defaults_settings.hpp"

#include <cstring>

std::size_t first_screen_lines(LineTable& table, FileKind kind) {
    std::size_t lines = list_length(table);
    if (gets_fifth_line(kind, lines)) {
        std::strcpy(table[lines].data(), DEFAULTS_FIFTH_LINE_FILL);
        ++lines;
    }
    return lines;
}

void store_added_line(LineSlot& slot, const char* text) {
    // strncpy pads with zeros up to LINE_TEXT_MAX, so nothing of a longer old line stays behind
    // the new one.
    std::strncpy(slot.data(), text, LINE_TEXT_MAX);
    slot[LINE_TEXT_MAX] = '\0';
    ensure_line_end(slot);
}

void store_replaced_line(LineSlot& slot, const char* text) {
    std::strncpy(slot.data(), text, LINE_TEXT_MAX);
    slot[LINE_TEXT_MAX] = '\0';
    if (slot[0] == ' ') {
        slot[0] = '\n'; // a leading space asks for a blank line
    }
    ensure_line_end(slot);
}

void delete_line(LineTable& table, std::size_t index, std::size_t lines) {
    // Also turns away an empty list, whose lines - 1 would wrap below.
    if (index >= lines || lines > table.size()) {
        return;
    }
    for (std::size_t i = index; i + 1 < lines; ++i) {
        table[i] = table[i + 1];
    }
    table[lines - 1].fill('\0');
}
